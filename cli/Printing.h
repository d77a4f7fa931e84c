#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdio>

// Everything mgi prints goes through here, as UTF-8, to the streams of the
// run (runMgi): the program's own standard output and error unless a run
// gives others.

struct MgiStreams;

// The streams every print goes to, and the failure of their output, while
// it lives; the ones before are given back after it. The output starts with
// no failure, whatever an earlier run met.
class StreamsInUse
{
public:
    explicit StreamsInUse(const MgiStreams &streams);
    ~StreamsInUse();
    StreamsInUse(const StreamsInUse &) = delete;
    StreamsInUse &operator=(const StreamsInUse &) = delete;

    struct State
    {
        int input;
        std::FILE *output;
        std::FILE *errors;
        bool outputClosed;
        // The error of the first write to the output that failed, or 0. The
        // stream buffers: a write fails when the buffer is passed on, which
        // may be in a later call or in a flush before an error line.
        int outputError = 0;
    };

private:
    State m_state;
    State *m_before;
};

// The name under which a command opens the standard input of the run, which
// it is given as "-", as a file.
QString standardInputPath();

// A write to the standard output that failed. It ends the command, whatever
// it was doing, and runMgi reports it: there is no use in going on.
class OutputFailure
{
public:
    explicit OutputFailure(int errorNumber) : m_errorNumber(errorNumber) {}
    int errorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};

// Called first thing in main(): a standard output or error that was closed
// (`>&-`) is held open on /dev/null, so that no file mgi opens takes its
// number and its text, and the first write to a closed output fails with
// "standard output: closed". Returns whether the standard output was
// closed, for the run's streams (MgiStreams::outputClosed).
bool holdClosedOutputs();

// All throw OutputFailure when the output takes the text no more.
void printOut(const QString &text);
void printOut(const QByteArray &utf8);
void printOut(QByteArrayView utf8);

// Flushes the standard output and gives the status to end with: `status`
// when all of it was written, else exitTrouble after "mgi: standard output:
// message" ("closed" for one closed before mgi started), or exitOutputClosed
// without a word for a reader gone away.
int finishOutput(int status);

// One line on stderr, "mgi: WHERE: message." The editor's messages come
// without their closing period, which is added here as the window adds it
// (a question keeps its mark). File names and lines of a name list are in
// it, so it is printed with its control and unseen characters escaped
// (visibleText()), and cut in the middle to longestErrorLine characters.
void reportError(const QString &where, const QString &message);
inline constexpr qsizetype longestErrorLine = 1000;
