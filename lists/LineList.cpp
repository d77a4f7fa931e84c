#include "lists/LineList.h"

#include "base/EditorError.h"
#include "io/OpenWithoutWaiting.h"
#include "io/ReadText.h"
#include "record/CharacterSet.h"

#include <QFile>

#include <limits>

LineList::LineList(QStringList lines) : m_lines(std::move(lines))
{
}

const QString &LineList::line(qsizetype index) const
{
    if (index < 0 || index >= m_lines.size())
        throw EditorError(QStringLiteral("List index out of bounds"));
    return m_lines.at(index);
}

void LineList::loadFromFile(const QString &fileName, FileSystemCalls &calls)
{
    loadFromFile(fileName, std::numeric_limits<qsizetype>::max() - 1, calls);
}

void LineList::loadFromFile(const QString &fileName, qsizetype limit, FileSystemCalls &calls)
{
    const EditorError cannotOpen(QStringLiteral("Cannot open file %1").arg(fileName));
    const int fd = openForReading(QFile::encodeName(fileName).constData(), calls);
    if (fd < 0)
        throw cannotOpen;
    QByteArray text;
    const bool read = readText(fd, text, calls, limit);
    // Every byte wanted has arrived: what the close says changes nothing.
    calls.close(fd);
    if (!read)
        throw cannotOpen;
    if (text.size() > limit && text.indexOf('\0') < 0)
        throw EditorError(QStringLiteral("longer than %1 MiB").arg(limit >> 20));
    m_lines = splitIntoLines(text);
}

QStringList splitIntoLines(const QByteArray &text)
{
    const qsizetype zero = text.indexOf('\0');
    const qsizetype end = zero < 0 ? text.size() : zero;

    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = text.at(i);
        if (c != '\r' && c != '\n')
            continue;
        // Bytes map one to one onto characters, whatever their value, in the
        // record's own character set.
        lines.append(textOfBytes(QByteArrayView(text).sliced(start, i - start)));
        if (c == '\r' && i + 1 < end && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < end)
        lines.append(textOfBytes(QByteArrayView(text).sliced(start, end - start)));
    return lines;
}
