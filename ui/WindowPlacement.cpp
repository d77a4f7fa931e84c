#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QFontInfo>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

QMargins frameMarginsOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

class OuterPlacement : public QObject
{
public:
    OuterPlacement(QWidget *window, const QRect &outer)
        : QObject(window)
        , m_window(window)
        , m_outer(outer)
    {
        apply();
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose) {
            if (frameMarginsOf(m_window) != m_applied && m_window->geometry() == m_placed)
                apply();
            // One correction, on the first exposure; after that the window is the user's.
            deleteLater();
        }
        return false;
    }

private:
    void apply()
    {
        m_applied = frameMarginsOf(m_window);
        m_placed = m_outer.marginsRemoved(m_applied);
        m_window->setGeometry(m_placed);
    }

    QWidget *m_window;
    QRect m_outer;
    QMargins m_applied;
    QRect m_placed;
};

} // namespace

void placeWindowOuter(QWidget *window, const QRect &outer)
{
    new OuterPlacement(window, outer);
}

QFont windowFont()
{
    const QString designFamily = QStringLiteral("MS Sans Serif");
    QFont font(designFamily);
    font.setPixelSize(11);
    if (QFontInfo(font).family() != designFamily) {
        // The stand-in has the design's text height of 13 pixels at this size
        // but runs wider; narrowed a little, every label fits beside its box.
        font.setFamilies({QStringLiteral("DejaVu Sans")});
        font.setStretch(90);
    }
    return font;
}
