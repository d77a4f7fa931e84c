#include "ui/Unit2.h"

#include "ProjectInfo.h"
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
    {.name = "Button1",
     .kind = K::Button,
     .left = 8,
     .top = 176,
     .width = 409,
     .height = 25,
     .text = "Yeah, okay.",
     .tab = 0},
    {.name = "Panel1", .kind = K::Panel, .left = 8, .top = 8, .width = 409, .height = 161},
    {.name = "Label3",
     .kind = K::Label,
     .left = 8,
     .top = 8,
     .width = 0,
     .height = 13,
     .text = "This is :",
     .parent = "Panel1"},
    {.name = "Label2",
     .kind = K::Label,
     .left = 72,
     .top = 8,
     .width = 329,
     .height = 33,
     .text = "Cool Vorlokk Marrowgate Item Editor. Use it on MGI files. U can extract and import MGI filez with "
             "Quillon Vorlokk Trainer.",
     .parent = "Panel1"},
    {.name = "Label5",
     .kind = K::Label,
     .left = 8,
     .top = 40,
     .width = 0,
     .height = 13,
     .text = "Made By:",
     .parent = "Panel1"},
    {.name = "Label4",
     .kind = K::Label,
     .left = 72,
     .top = 40,
     .width = 0,
     .height = 13,
     .text = ProjectInfo::author,
     .parent = "Panel1"},
    {.name = "Label6",
     .kind = K::Label,
     .left = 8,
     .top = 64,
     .width = 0,
     .height = 13,
     .text = "Version:",
     .parent = "Panel1"},
    {.name = "Label7",
     .kind = K::Label,
     .left = 72,
     .top = 64,
     .width = 0,
     .height = 13,
     .text = "v0.8b",
     .parent = "Panel1"},
    {.name = "Label8",
     .kind = K::Label,
     .left = 8,
     .top = 88,
     .width = 0,
     .height = 13,
     .text = "Greetingz 2:",
     .parent = "Panel1"},
    {.name = "Label9",
     .kind = K::Label,
     .left = 72,
     .top = 88,
     .width = 0,
     .height = 13,
     .text = "Everybody. ",
     .parent = "Panel1"},
    {.name = "Label1",
     .kind = K::Label,
     .left = 40,
     .top = 128,
     .width = 0,
     .height = 24,
     .text = "Forward Forever, Backward Never !",
     .parent = "Panel1"},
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

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    m_controls = setUpWindow(this, aboutWindow);
    struct
    {
        QLabel *Label1, *Label2;
        QPushButton *Button1;
    } c;
    MGI_FIND_CONTROL(m_controls, c, Label1);
    MGI_FIND_CONTROL(m_controls, c, Label2);
    MGI_FIND_CONTROL(m_controls, c, Button1);

    c.Label2->setWordWrap(true);
    QLabel *motto = c.Label1;
    motto->setFont(mottoFont(font()));
    QPalette lime = motto->palette();
    lime.setColor(QPalette::WindowText, QColor(0, 255, 0));
    motto->setPalette(lime);
    // Measured when the dialog is first shown: its bold face is used nowhere
    // else, and loading it at start-up would cost as much as all other text
    // of both windows, for a dialog that many sessions never open.
    motto->installEventFilter(this);

    QPushButton *button = c.Button1;
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { ErrorDisplay::guard([&] { Button1Click(button); }); });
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
