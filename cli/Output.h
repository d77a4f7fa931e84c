#pragma once

#include "io/WholeFile.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

// Everything mgi prints goes through here, as UTF-8.

// Appends the bytes by hand: QByteArray's append of a view goes the long way
// round of an insert, which text made of many short pieces feels.
inline void appendBytes(QByteArray &out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), out.data() + at);
}

// The number in decimal, without a QString on the way.
inline void appendDecimal(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    appendBytes(out, QByteArrayView(digits, end - digits));
}

// Exit statuses, as diff(1) has them; scripts rely on them.
enum ExitStatus { exitSame = 0, exitDifferent = 1, exitTrouble = 2 };

// A reader of the output that went away (a closed pipe, as `| head` leaves
// it) ends the program quietly with this status: the one a shell reports for
// a program that SIGPIPE ended, as cat(1) and grep(1) end there, so that a
// script sees from mgi what it sees from them, and never a success for
// output that was not all taken.
constexpr int exitOutputClosed = 128 + 13;

// A write to the standard output that failed. It ends the command, whatever
// it was doing, and main() reports it: there is no use in going on.
class OutputFailure
{
public:
    explicit OutputFailure(int errorNumber) : m_errorNumber(errorNumber) {}
    int errorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};

// Both throw OutputFailure when the output takes the text no more.
void printOut(const QString &text);
void printOut(const QByteArray &utf8);

// Flushes the standard output and gives the status to end with: `status`
// when all of it was written, else exitTrouble after "mgi: standard output:
// message", or exitOutputClosed without a word for a reader gone away.
int finishOutput(int status);

// One line on stderr, "mgi: WHERE: message." The editor's messages come
// without their closing period, which is added here as the window adds it.
// File names and lines of a name list are in it, so it is printed with its
// control characters escaped.
void reportError(const QString &where, const QString &message);

// A text that cannot drive a terminal: control characters (C0, DEL and C1)
// as \xHH, everything else as it is. For file names printed as headers.
QString withoutControls(const QString &text);

// The same, with the backslash and the double quote escaped too, in double
// quotes: a value that reads back unambiguously.
QString quoted(const QString &text);

// A value with its control characters as \xHH and a backslash as \\, and
// nothing else changed: a table cell's form of a name. unescaped() reads it
// back, or gives none for a backslash that begins no such escape.
QString escaped(const QString &text);
std::optional<QString> unescaped(const QString &text);

// escaped(text) in UTF-8, appended in one pass: a table of many records
// spends much of its time on their names.
void appendEscapedUtf8(QByteArray &out, QStringView text);

// Where an -o option sends what a command writes: the file, written as Save
// writes a record (beside it, in its place at commit()), or the output when
// there is none or it is "-". Failures of the file throw an EditorError, of
// the output OutputFailure; a target given up before its commit leaves the
// file as it was.
class OutputTarget
{
public:
    explicit OutputTarget(const QString &file);

    void write(QByteArrayView bytes);
    void commit();

private:
    std::optional<ReplacingFile> m_file;
};

// The bytes written whole to an OutputTarget. Reports a failure for the file
// and returns the exit status.
int writeOutput(const QString &file, const QByteArray &bytes);

// One JSON object on one line, with a line break after it, in UTF-8.
QByteArray jsonLine(const QJsonObject &object);
