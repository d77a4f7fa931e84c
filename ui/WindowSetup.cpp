#include "ui/WindowSetup.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

QMargins frameMarginsOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Watches the window until it is first exposed: by then the window system
// has put its frame around it, and the placement is made once more with the
// real frame. The native window, whose frame it is, is made when the window
// is first shown, not before: a window created hidden (the About dialog)
// costs no window-system window until it is needed.
class OuterPlacement : public QObject
{
public:
    OuterPlacement(QWidget *window, const QRect &outer) : QObject(window), m_window(window), m_outer(outer)
    {
        apply();
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            // Sent once the native window exists and before it is mapped.
            if (event->type() == QEvent::Show) {
                m_window->removeEventFilter(this);
                applyAgainForNewFrame();
                m_window->windowHandle()->installEventFilter(this);
            }
        } else if (event->type() == QEvent::Expose && m_window->isVisible()) {
            applyAgainForNewFrame();
            deleteLater();
        }
        return false;
    }

private:
    // Unless the user has moved the window since.
    void applyAgainForNewFrame()
    {
        if (frameMarginsOf(m_window) != m_applied && m_window->geometry() == m_placed)
            apply();
    }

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

// Places a top-level window so that its outer rectangle is `outer`; made
// again once the frame is known, unless the user has moved the window since.
void placeWindowOuter(QWidget *window, const QRect &outer)
{
    new OuterPlacement(window, outer);
}

// The font of both windows: a small sans serif of 11 pixels.
QFont windowFont()
{
    const QString designFamily = QStringLiteral("MS Sans Serif");
    QFont font(designFamily);
    font.setPixelSize(11);
    // Asked of the font list, not of a QFontInfo: that would load whatever
    // stands in for a missing family, a face no control then uses.
    if (!QFontDatabase::families().contains(designFamily)) {
        // The stand-in has the design's text height of 13 pixels at this size
        // but runs wider. Any narrowing draws it from its condensed face, of
        // stretch 87, scaled to the stretch asked for: at 90 that face is
        // widened again and "Equip place" runs under its list. At 80 every
        // label ends before its box, also from the regular face alone.
        font.setFamilies({QStringLiteral("DejaVu Sans")});
        font.setStretch(80);
    }
    return font;
}

class ApplicationFontLoan
{
public:
    explicit ApplicationFontLoan(const QFont &font) : m_own(QGuiApplication::font()) { QGuiApplication::setFont(font); }
    ~ApplicationFontLoan() { QGuiApplication::setFont(m_own); }
    ApplicationFontLoan(const ApplicationFontLoan &) = delete;
    ApplicationFontLoan &operator=(const ApplicationFontLoan &) = delete;

private:
    QFont m_own;
};

} // namespace

ControlSet setUpWindow(QWidget *window, const WindowSpec &design)
{
    window->setObjectName(QString::fromLatin1(design.name));
    window->setWindowTitle(QString::fromLatin1(design.caption));
    window->setFont(windowFont());
    QPalette faces = window->palette();
    faces.setColor(QPalette::Window, faces.color(QPalette::Button));
    window->setPalette(faces);

    const LayoutScale scale = LayoutScale::forFont(window->font());
    QWidget *surface = makeScrollingSurface(window, extentOf(design.controls, scale));
    ControlSet controls = buildControls(surface, design.controls, scale);
    placeWindowOuter(window, QRect(design.outer.topLeft(), scale(design.outer.size())));
    return controls;
}
