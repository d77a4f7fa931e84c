#pragma once

#include "io/FileSystemCalls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a text file, numbered from 0, read by line number with a range
// check. The editor's name list is one of these.
class LineList
{
public:
    LineList() = default;
    explicit LineList(QStringList lines);

    qsizetype count() const { return m_lines.size(); }
    const QStringList &lines() const { return m_lines; }

    // Throws "List index out of bounds" for a number outside 0 to count - 1.
    const QString &line(qsizetype index) const;

    // Replaces the lines with those of the file. When the file cannot be
    // opened or read, throws "Cannot open file <name>" and keeps the lines.
    // A pipe without a writer is not waited for: it reads as an empty file.
    void loadFromFile(const QString &fileName, FileSystemCalls &calls = FileSystemCalls::system());
    // The same for a reader that bounds what it holds: a text longer than
    // `limit` bytes (before a zero byte) throws "longer than N MiB" and
    // keeps the lines.
    void loadFromFile(const QString &fileName, qsizetype limit, FileSystemCalls &calls = FileSystemCalls::system());

private:
    QStringList m_lines;
};

// Cuts single-byte text into lines: CR LF, CR alone and LF alone each end a
// line; a zero byte ends the text; a break at the very end adds no empty line.
QStringList splitIntoLines(const QByteArray &text);
