#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// One run of mgi: its exit status, -1 for a program that did not end by
// itself, and what it wrote to its standard output and error.
struct MgiRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// mgi's commands run in the test's own process, as the program runs them
// (runMgi), in a folder of the test's, with `input` as standard input, its
// output and errors taken whole. Nothing but a signal that asks apply to end
// leaves a trace in the process for the next run, so this is what a test
// uses unless what it tries is the process itself: runMgiProgram.
MgiRun runMgi(const QStringList &arguments, const QString &folder, const QByteArray &input = QByteArray());

// No file larger than `kib` KiB may be written while it lives, as `ulimit -f`
// sets it, and the signal that would end the process at the limit ignored,
// so that a write past it fails with EFBIG: for a run of runMgi, which a
// limit of the process reaches as it reaches the program.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(int kib)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            qFatal("no limit of file sizes");
        struct rlimit limit = m_old;
        limit.rlim_cur = rlim_t(kib) * 1024;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            qFatal("cannot limit file sizes");
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_old;
    void (*m_oldHandler)(int);
};

// An environment variable of the process set while it lives, for a run of
// runMgi (TMPDIR: where a workbook is made), and as it was after.
class EnvironmentSetting
{
public:
    EnvironmentSetting(const char *name, const QByteArray &value)
        : m_name(name),
          m_wasSet(qEnvironmentVariableIsSet(name)),
          m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentSetting()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentSetting(const EnvironmentSetting &) = delete;
    EnvironmentSetting &operator=(const EnvironmentSetting &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// The permissions of files hold while it lives, for root too: the thread
// (and the threads it starts, as a command's reader) gives up the
// capabilities that pass them by, and takes them back after. So a run of
// runMgi meets a folder it may not read as a user's program meets it.
class FilePermissionsHeld
{
public:
    FilePermissionsHeld()
    {
        if (::syscall(SYS_capget, &m_header, m_old) != 0)
            qFatal("no capabilities to read");
        __user_cap_data_struct held[2] = {m_old[0], m_old[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            held[capability / 32].effective &= ~(1u << (capability % 32));
        if (::syscall(SYS_capset, &m_header, held) != 0)
            qFatal("cannot give up capabilities");
    }
    ~FilePermissionsHeld() { ::syscall(SYS_capset, &m_header, m_old); }
    FilePermissionsHeld(const FilePermissionsHeld &) = delete;
    FilePermissionsHeld &operator=(const FilePermissionsHeld &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_old[2] = {};
};

#ifdef MGI_BINARY
// One run of the real mgi program (MGI_BINARY, set by the build), for what
// only a process shows: signals and kills, a lock held by another process,
// pipes and outputs of the system, limits, users. A run that does not end
// within its deadline is killed and reported with status -1. Its standard
// input is a pipe that gives `input` and ends.
inline MgiRun runMgiProgram(const QStringList &arguments, const QString &folder, const QByteArray &input = QByteArray(),
                            int deadlineMs = 30000)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(MGI_BINARY), arguments);
    process.write(input);
    process.closeWriteChannel();
    MgiRun run;
    if (!process.waitForFinished(deadlineMs)) {
        process.kill();
        process.waitForFinished(5000);
        run.err = "mgi did not finish in time";
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
#endif
