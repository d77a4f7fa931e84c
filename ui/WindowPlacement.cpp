#include "ui/WindowPlacement.h"

#include <algorithm>
#include <array>

namespace {

// A gap that leaves both frames' edges to be seen and grabbed.
constexpr int gap = 8;

int clamped(int value, int low, int high)
{
    // A window larger than the screen keeps its top or left edge on it.
    return std::max(low, std::min(value, high));
}

qint64 areaOf(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

} // namespace

QPoint placeBeside(const QRect &available, const QRect &main, const QSize &frameSize)
{
    const int w = frameSize.width();
    const int h = frameSize.height();
    const int left = available.left();
    const int top = available.top();
    const int right = available.left() + available.width() - w;
    const int bottom = available.top() + available.height() - h;
    const int level = clamped(main.top(), top, bottom);
    const int aligned = clamped(main.left(), left, right);
    // The sides in the order they are preferred, each as it stands and
    // moved onto the screen.
    const std::array<QPoint, 4> wanted{
        QPoint(main.left() + main.width() + gap, level), QPoint(main.left() - gap - w, level),
        QPoint(aligned, main.top() + main.height() + gap), QPoint(aligned, main.top() - gap - h)};
    for (const QPoint &place : wanted) {
        const QRect frame(place, frameSize);
        if (available.contains(frame) && !frame.intersects(main))
            return place;
    }
    QPoint best;
    qint64 bestCover = -1;
    for (const QPoint &place : wanted) {
        const QPoint onScreen(clamped(place.x(), left, right), clamped(place.y(), top, bottom));
        const qint64 cover = areaOf(QRect(onScreen, frameSize).intersected(main));
        if (bestCover < 0 || cover < bestCover) {
            best = onScreen;
            bestCover = cover;
        }
    }
    return best;
}
