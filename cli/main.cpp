// mgi: item records from the command line, on the editor's own core.

#include "cli/Commands.h"
#include "cli/Output.h"

#include "ProjectInfo.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mgi"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProjectInfo::version));

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        reportError(QString(), QStringLiteral("no command given (see: mgi --help)"));
        return exitTrouble;
    }
    const QString first = arguments.takeFirst();
    if (first == u"-h" || first == u"--help") {
        printOut(programHelp());
        return exitSame;
    }
    if (first == u"-v" || first == u"--version") {
        printOut(QStringLiteral("mgi %1\n").arg(QCoreApplication::applicationVersion()));
        return exitSame;
    }
    if (first == u"help") {
        if (arguments.isEmpty()) {
            printOut(programHelp());
            return exitSame;
        }
        const Command *command = findCommand(arguments.constFirst());
        if (!command) {
            reportError(arguments.constFirst(), QStringLiteral("no such command (see: mgi --help)"));
            return exitTrouble;
        }
        printOut(command->helpText());
        return exitSame;
    }
    Command *command = findCommand(first);
    if (!command) {
        reportError(first, QStringLiteral("no such command (see: mgi --help)"));
        return exitTrouble;
    }
    return command->execute(arguments);
}
