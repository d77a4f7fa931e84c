#pragma once

#include "record/ItemRecord.h"

#include <QString>

// How a field's bytes become the content of its control and back.
enum class FieldKind {
    Name,         // text ended by a zero byte; may run on past its field
    Quality,      // 0, 1 or 2: one of three radio buttons
    Flag,         // 0 or 1: a check box
    OneByte,      // unsigned byte
    TwoBytes,     // unsigned 16-bit little-endian
    ThreeBytes,   // unsigned 24-bit little-endian
    SixtyFourths, // 16-bit little-endian amount in units of 1/64, shown whole
    Absorbed,     // 32-bit: 0 for none, else the complement of the amount
};

// How many bytes of the record a field of the kind covers; a name's field is
// 64 bytes, though a name without its closing zero runs on past it.
int fieldWidth(FieldKind kind);

// The longest name that fits into its field with its closing zero: what a
// name box lets the user type.
inline constexpr int longestName = 63;

// The largest value a number kind shows again after it is stored (its
// smallest is 0). Larger ones are stored as the low bits the field holds.
qint64 largestShown(FieldKind kind);

// The number kinds. Showing reads only the low 8 bits of each entry, so it
// gives the value that the saved file would show after a reload. Storing
// converts the text once, before any entry changes, and throws the
// conversion error of TextToInt; it never clamps.
QString showNumber(FieldKind kind, const ItemRecord &record, int offset);
void storeNumber(FieldKind kind, ItemRecord &record, int offset, const QString &text);

// Names: one character per byte, Latin-1 both ways. Neither direction ever
// goes past the record's last byte.
QString showName(const ItemRecord &record, int offset);
void storeName(ItemRecord &record, int offset, const QString &text);
