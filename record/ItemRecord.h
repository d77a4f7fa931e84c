#pragma once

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
