// What the main window's controls cost alone: the window set up from its
// control table, every control made and placed in the window's font, and
// nothing else of the editor (no tooltips or names, no name list, no About
// dialog, no icon). Against the window with text it shows how far the
// controls themselves are from the floor; against the editor, what the rest
// of the start-up adds.

#include "ui/MainWindowLayout.h"
#include "ui/WindowSetup.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    // Named as the editor's main window, whose controls it holds.
    const WindowSpec design{"Form1", "Controls alone", QRect(113, 39, 617, 490), mainWindowLayout()};
    setUpWindow(&window, design);
    window.show();
    return application.exec();
}
