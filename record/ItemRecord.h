#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>

// The in-memory copy of one item file: one entry per file byte. An entry is
// wider than its byte on purpose: a store may leave any value in it (-1, 300,
// the upper part of a number too big for its field), and only the low 8 bits
// of each entry reach the saved file.
constexpr int itemRecordSize = 400;
using ItemRecord = std::array<qint32, itemRecordSize>;

// The byte that an entry becomes in the file.
inline quint8 fileByteOf(qint32 entry)
{
    return static_cast<quint8>(static_cast<quint32>(entry) & 0xFFu);
}

// The two ways between a record and its bytes, used wherever one meets the
// other: the 400 bytes that a save of the record writes, and the record that
// 400 bytes load as (each entry its byte, 0 to 255).
QByteArray fileBytesOf(const ItemRecord &record);
ItemRecord recordFromBytes(QByteArrayView bytes);
