#include "ui/Unit2.h"

#include "ui/ErrorDisplay.h"
#include "ui/WindowSetup.h"

#include "ProjectInfo.h"

#include <QLabel>
#include <QPushButton>

#include <array>

namespace {

using K = ControlKind;

// Labels other than the long description are as wide as their texts (the
// motto once its own font is set); the description wraps inside its box.
constexpr auto aboutControls = std::to_array<ControlSpec>({
    {.name = "Button1", .kind = K::Button, .left = 8, .top = 176, .width = 409, .height = 25,
     .text = "Yeah, okay.", .tab = 0},
    {.name = "Panel1", .kind = K::Panel, .left = 8, .top = 8, .width = 409, .height = 161},
    {.name = "Label3", .kind = K::Label, .left = 8, .top = 8, .width = 0, .height = 13, .text = "This is :",
     .parent = "Panel1"},
    {.name = "Label2", .kind = K::Label, .left = 72, .top = 8, .width = 329, .height = 33,
     .text = "Cool Vorlokk Marrowgate Item Editor. Use it on MGI files. U can extract and import MGI filez with "
             "Quillon Vorlokk Trainer.",
     .parent = "Panel1"},
    {.name = "Label5", .kind = K::Label, .left = 8, .top = 40, .width = 0, .height = 13, .text = "Made By:",
     .parent = "Panel1"},
    {.name = "Label4", .kind = K::Label, .left = 72, .top = 40, .width = 0, .height = 13,
     .text = ProjectInfo::author, .parent = "Panel1"},
    {.name = "Label6", .kind = K::Label, .left = 8, .top = 64, .width = 0, .height = 13, .text = "Version:",
     .parent = "Panel1"},
    {.name = "Label7", .kind = K::Label, .left = 72, .top = 64, .width = 0, .height = 13, .text = "v0.8b",
     .parent = "Panel1"},
    {.name = "Label8", .kind = K::Label, .left = 8, .top = 88, .width = 0, .height = 13, .text = "Greetingz 2:",
     .parent = "Panel1"},
    {.name = "Label9", .kind = K::Label, .left = 72, .top = 88, .width = 0, .height = 13, .text = "Everybody. ",
     .parent = "Panel1"},
    {.name = "Label1", .kind = K::Label, .left = 40, .top = 128, .width = 0, .height = 24,
     .text = "Forward Forever, Backward Never !", .parent = "Panel1"},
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
    motto->resize(motto->fontMetrics().horizontalAdvance(motto->text()), motto->height());

    auto *button = m_controls.get<QPushButton>(QStringLiteral("Button1"));
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        ErrorDisplay::guard([&] { Button1Click(button); });
    });
    button->setFocus();
}

void TForm2::Button1Click(QObject *)
{
    // Not the main window: closing only hides it.
    close();
}
