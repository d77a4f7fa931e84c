/*
 * Converts between a record and its 400 file bytes: saving keeps each entry's low 8 bits, and
 * loading sets each entry to its byte.
 */
#include "record/ItemRecord.h"

QByteArray fileBytesOf(const ItemRecord &record)
{
    QByteArray bytes(itemRecordSize, '\0');
    for (int i = 0; i < itemRecordSize; ++i)
        bytes[i] = char(fileByteOf(record[i]));
    return bytes;
}

ItemRecord recordFromBytes(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() == itemRecordSize);
    ItemRecord record;
    for (int i = 0; i < itemRecordSize; ++i)
        record[i] = quint8(bytes[i]);
    return record;
}
