// mgi: item records from the command line, on the editor's own core.

#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/Printing.h"

#include "ProjectInfo.h"

#include <QCoreApplication>

#include <csignal>
#include <new>

namespace {

int runCommand(QStringList arguments);

} // namespace

int main(int argc, char *argv[])
{
    // A reader that goes away is seen as a failed write, so that the
    // command ends through its own code (a file half written is removed)
    // and not at whichever write the signal hits.
    std::signal(SIGPIPE, SIG_IGN);
    holdClosedOutputs();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mgi"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProjectInfo::version));

    int status = exitTrouble;
    try {
        status = runCommand(QCoreApplication::arguments().mid(1));
    } catch (const OutputFailure &) {
        // Reported by finishOutput.
    } catch (const std::bad_alloc &) {
        // No input ends the program by a signal, not even one past the
        // memory the system grants.
        reportError(QString(), QStringLiteral("out of memory"));
    }
    return finishOutput(status);
}

namespace {

int runCommand(QStringList arguments)
{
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

} // namespace
