#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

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
