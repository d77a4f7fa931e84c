// The yardstick for mgi's start-up: a QtCore program that prints one line.

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    std::puts("one line");
    return 0;
}
