/*
 * Reads the arguments, then runs the editor and returns its exit status.
 */
#include "app/StartOptions.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const StartOptions options = readStartOptions(application);
    return runEditor(application, options);
}
