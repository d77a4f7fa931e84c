// The smallest Qt Widgets program that shows a window: what the editor's
// start-up time and memory are measured against.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("BareWindow"));
    window.resize(617, 490); // the editor's main window size, so both paint as much
    window.show();
    return application.exec();
}
