#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

#include <unistd.h>

// What one run of mgi reads and writes, and where it runs: the program's own
// standard streams and working folder, as main() runs it, or a test's, which
// runs the commands in its own process.
struct MgiStreams
{
    int input = STDIN_FILENO; // read as a file where a command is given "-"
    std::FILE *output = stdout;
    std::FILE *errors = stderr;
    QString folder; // the working folder for the run; empty: the process's own
    // The output was closed when the program started (holdClosedOutputs):
    // the first write to it is the error.
    bool outputClosed = false;
};

// Runs mgi with `arguments` (those after the program's name) over `streams`
// and returns its exit status, the output flushed. Runs are one at a time:
// each takes the process's working folder and the streams every print goes
// to for its length, and gives them back as they were. Every command leaves
// no state behind for the next run, but one that a signal asked to end
// (apply), which ends the process by that signal, as the program ends.
int runMgi(const QStringList &arguments, const MgiStreams &streams = {});
