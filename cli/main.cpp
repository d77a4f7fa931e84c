// mgi: item records from the command line, on the editor's own core.

#include "ProjectInfo.h"
#include "cli/Printing.h"
#include "cli/RunMgi.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A reader that goes away is seen as a failed write, so that the
    // command ends through its own code (a file half written is removed)
    // and not at whichever write the signal hits.
    std::signal(SIGPIPE, SIG_IGN);
    MgiStreams streams;
    streams.outputClosed = holdClosedOutputs();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mgi"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProjectInfo::version));
    return runMgi(QCoreApplication::arguments().mid(1), streams);
}
