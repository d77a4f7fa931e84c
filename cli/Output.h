#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Everything mgi prints goes through here, as UTF-8.

// Exit statuses, as diff(1) has them; scripts rely on them.
enum ExitStatus { exitSame = 0, exitDifferent = 1, exitTrouble = 2 };

void printOut(const QString &text);
void printOut(const QByteArray &utf8);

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

// Writes the bytes to the file of an -o option as Save writes a record, or to
// the output when there is none or it is "-". Reports a failure for the file
// and returns the exit status.
int writeOutput(const QString &file, const QByteArray &bytes);

// One JSON object on one line, with a line break after it, in UTF-8.
QByteArray jsonLine(const QJsonObject &object);
