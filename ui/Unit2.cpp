#include "ui/Unit2.h"

#include "ui/ErrorDisplay.h"
#include "ui/WindowSetup.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace {

using K = ControlKind;

// Labels other than the long description are as wide as their texts (the
// motto once its own font is set); the description wraps inside its box.
constexpr auto aboutControls = std::to_array<ControlSpec>({
    {"Button1", K::Button, 8, 176, 409, 25, "Yeah, okay.", 0},
    {"Panel1", K::Panel, 8, 8, 409, 161},
    {"Label3", K::Label, 8, 8, 0, 13, "This is :", -1, "Panel1"},
    {"Label2", K::Label, 72, 8, 329, 33,
     "Cool Vorlokk Marrowgate Item Editor. Use it on MGI files. U can extract and import MGI filez with Quillon "
     "Vorlokk Trainer.",
     -1, "Panel1"},
    {"Label5", K::Label, 8, 40, 0, 13, "Made By:", -1, "Panel1"},
    {"Label4", K::Label, 72, 40, 0, 13, "Ada Brightwire (bwire) - bwire@example.org", -1, "Panel1"},
    {"Label6", K::Label, 8, 64, 0, 13, "Version:", -1, "Panel1"},
    {"Label7", K::Label, 72, 64, 0, 13, "v0.8b", -1, "Panel1"},
    {"Label8", K::Label, 8, 88, 0, 13, "Greetingz 2:", -1, "Panel1"},
    {"Label9", K::Label, 72, 88, 0, 13, "Everybody. ", -1, "Panel1"},
    {"Label1", K::Label, 40, 128, 0, 24, "Forward Forever, Backward Never !", -1, "Panel1"},
});

const WindowSpec aboutWindow{"Form2", "About", QRect(197, 138, 435, 234), aboutControls};

QFont mottoFont(const QFont &windowFont)
{
    QFont font = windowFont;
    font.setPixelSize(19);
    font.setBold(true);
    return font;
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    m_controls = setUpWindow(this, aboutWindow);

    m_controls.get<QLabel>(QStringLiteral("Label2"))->setWordWrap(true);
    auto *motto = m_controls.get<QLabel>(QStringLiteral("Label1"));
    motto->setFont(mottoFont(font()));
    QPalette lime = motto->palette();
    lime.setColor(QPalette::WindowText, QColor(0, 255, 0));
    motto->setPalette(lime);
    // Measured when the dialog is first shown: its bold face is used nowhere
    // else, and loading it at start-up would cost as much as all other text
    // of both windows, for a dialog that many sessions never open.
    motto->installEventFilter(this);

    auto *button = m_controls.get<QPushButton>(QStringLiteral("Button1"));
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        ErrorDisplay::guard([&] { Button1Click(button); });
    });
    button->setFocus();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // Shown before its window is mapped, so it is never drawn at another width.
    if (event->type() == QEvent::Show) {
        auto *motto = static_cast<QLabel *>(watched);
        motto->removeEventFilter(this);
        motto->resize(motto->fontMetrics().horizontalAdvance(motto->text()), motto->height());
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::Button1Click(QObject *)
{
    // Not the main window: closing only hides it.
    close();
}
