#include "cli/RunMgi.h"

#include "ProjectInfo.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/Printing.h"
#include "io/EndingSignals.h"
#include "io/FileErrors.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The working folder of a run, and the process's own given back after it,
// as the folder it was even if its path changed meanwhile.
class WorkingFolder
{
public:
    WorkingFolder() = default;
    ~WorkingFolder()
    {
        if (m_old < 0)
            return;
        [[maybe_unused]] const int returned = ::fchdir(m_old);
        ::close(m_old);
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    // Returns 0, or the error of a folder that cannot be entered.
    int enter(const QString &folder)
    {
        const int old = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (old < 0)
            return errno;
        if (::chdir(QFile::encodeName(folder).constData()) != 0) {
            const int error = errno;
            ::close(old);
            return error;
        }
        m_old = old;
        return 0;
    }

private:
    int m_old = -1;
};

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
        printOut(QStringLiteral("mgi %1\n").arg(QString::fromLatin1(ProjectInfo::version)));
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

int runMgi(const QStringList &arguments, const MgiStreams &streams)
{
    const StreamsInUse inUse(streams);
    WorkingFolder folder;
    if (!streams.folder.isEmpty()) {
        if (const int error = folder.enter(streams.folder)) {
            reportError(streams.folder, fileErrorMessage(error, MissingEntry::Folder));
            return finishOutput(exitTrouble);
        }
    }
    int status = exitTrouble;
    try {
        status = runCommand(arguments);
    } catch (const OutputFailure &) {
        // Reported by finishOutput.
    } catch (const Interrupted &) {
        // What the work made is gone; the signal ends the program as its
        // watch ends, and here only if the work had none.
        if (const int signal = endingSignal()) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    } catch (const std::bad_alloc &) {
        // No input ends the program by a signal, not even one past the
        // memory the system grants.
        reportError(QString(), QStringLiteral("out of memory"));
    }
    return finishOutput(status);
}
