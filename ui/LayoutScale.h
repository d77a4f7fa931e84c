#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>

// Window layouts are designed in pixels for a font whose text is 13 pixels
// high; with any other text height every position and size grows or shrinks
// in the same ratio.
class LayoutScale
{
public:
    static constexpr int designTextHeight = 13;

    explicit LayoutScale(int textHeight = designTextHeight) : m_textHeight(textHeight) {}

    static LayoutScale forFont(const QFont &font) { return LayoutScale(QFontMetrics(font).height()); }

    int textHeight() const { return m_textHeight; }

    // Rounded to the nearest pixel, halves away from zero.
    int operator()(int designPixels) const
    {
        const long long product = static_cast<long long>(designPixels) * m_textHeight;
        const long long half = designTextHeight / 2;
        return static_cast<int>(product >= 0 ? (product + half) / designTextHeight
                                             : (product - half) / designTextHeight);
    }

    QRect operator()(const QRect &design) const
    {
        return QRect((*this)(design.x()), (*this)(design.y()), (*this)(design.width()), (*this)(design.height()));
    }

    QSize operator()(const QSize &design) const { return QSize((*this)(design.width()), (*this)(design.height())); }

private:
    int m_textHeight;
};
