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

ItemRecord recordOf(const QByteArray &bytes)
{
    ItemRecord record{};
    for (int i = 0; i < itemRecordSize; ++i)
        record[i] = quint8(bytes[i]);
    return record;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}
