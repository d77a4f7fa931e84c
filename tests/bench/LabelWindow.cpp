// The second yardstick: the bare window with one label of text, so that
// finding and loading the fonts, which any window with text must do, is
// part of the floor.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("LabelWindow"));
    window.resize(617, 490); // the editor's main window size, so both paint as much
    QLabel label(QStringLiteral("Item Name"), &window);
    label.move(8, 8);
    window.show();
    return application.exec();
}
