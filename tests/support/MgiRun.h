#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the real mgi program (MGI_BINARY, set by the build), in a
// folder of the test's. A run that does not end within its deadline is
// killed and reported with status -1.
struct MgiRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline MgiRun runMgi(const QStringList &arguments, const QString &folder, int deadlineMs = 30000)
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
