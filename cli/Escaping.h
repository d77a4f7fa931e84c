#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// A text that cannot drive a terminal: control characters (C0, DEL and C1)
// as \xHH, everything else as it is. For file names printed as headers.
QString withoutControls(const QString &text);

// withoutControls(), and every other character that shows nothing or looks
// like a blank as \uXXXX (a byte-order mark \uFEFF, a zero-width space, a
// direction mark, a no-break space): what an error line shows of a name,
// so that one such character in it is seen.
QString visibleText(const QString &text);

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
