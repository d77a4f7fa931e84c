/*
 * Builds and reads item bytes for tests: seeded random fills, overwrites, records loaded from
 * bytes, a sentinel record, the first differing entry, file contents, and the bytes that a load
 * and a save with no edits keep.
 */
#include "tests/support/ItemBytes.h"

#include <QFile>
#include <QRandomGenerator>

QByteArray patternBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

QByteArray with(QByteArray bytes, int offset, const QByteArray &part)
{
    bytes.replace(offset, part.size(), part);
    return bytes;
}

ItemRecord recordOf(const QByteArray &bytes)
{
    ItemRecord record{};
    // Reads exactly itemRecordSize bytes, so `bytes` must hold at least that many.
    for (int i = 0; i < itemRecordSize; ++i)
        record[i] = quint8(bytes[i]);
    return record;
}

ItemRecord untouched()
{
    ItemRecord record;
    for (int i = 0; i < itemRecordSize; ++i)
        record[i] = 1000 + i;
    return record;
}

QString firstDifference(const ItemRecord &actual, const ItemRecord &expected)
{
    for (int i = 0; i < itemRecordSize; ++i)
        if (actual[i] != expected[i])
            return QStringLiteral("entry %1 is %2, expected %3").arg(i).arg(actual[i]).arg(expected[i]);
    return QString();
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

QByteArray normalised(QByteArray bytes)
{
    const auto at = [&bytes](int i) { return quint8(bytes[i]); };
    // The six fraction bits of the two sixty-fourths fields are not kept.
    bytes[312] = char(at(312) & 0xC0);
    bytes[316] = char(at(316) & 0xC0);
    // The absorbed amount has two stored forms.
    if (at(325) == 255 && at(324) != 255) {
        // The complement form is kept, so F0 FF 12 34 becomes F0 FF FF FF; any other form,
        // including 255 in byte 324, becomes four zeros.
        bytes[326] = bytes[327] = char(255);
    } else {
        for (int i = 324; i < 328; ++i)
            bytes[i] = 0;
    }
    // An Identified byte the box cannot show leaves it clear.
    if (at(84) > 1)
        bytes[84] = 0;
    return bytes;
}
