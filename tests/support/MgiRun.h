#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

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

#ifdef MGI_BINARY
// One run of the real mgi program (MGI_BINARY, set by the build), for what
// only a process shows: signals and kills, a lock held by another process,
// pipes and outputs of the system, limits, users. A run that does not end
// within its deadline is killed and reported with status -1.
inline MgiRun runMgiProgram(const QStringList &arguments, const QString &folder, int deadlineMs = 30000)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(MGI_BINARY), arguments);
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
