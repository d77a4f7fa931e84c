#pragma once

#include "record/ItemRecord.h"

#include <QString>

#include <optional>

// How a field's bytes become the content of its control and back.
enum class FieldKind {
    Name,         // text ended by a zero byte; may run on past its field
    Quality,      // 0, 1 or 2: one of three choices
    Flag,         // 0 or 1: checked or not
    OneByte,      // unsigned byte
    TwoBytes,     // unsigned 16-bit little-endian
    ThreeBytes,   // unsigned 24-bit little-endian
    SixtyFourths, // 16-bit little-endian amount in units of 1/64, shown whole
    Absorbed,     // 32-bit: 0 for none, else the complement of the amount
    Code,         // one byte: the code of a line of a coded list
};

// The kinds shown as a number in a box of their own, by the same values as
// their field kinds.
enum class NumberKind {
    OneByte = int(FieldKind::OneByte),
    TwoBytes = int(FieldKind::TwoBytes),
    ThreeBytes = int(FieldKind::ThreeBytes),
    SixtyFourths = int(FieldKind::SixtyFourths),
    Absorbed = int(FieldKind::Absorbed),
};

// The number kind of a field kind, or none for a name, a choice or a code.
constexpr std::optional<NumberKind> numberKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::OneByte:
    case FieldKind::TwoBytes:
    case FieldKind::ThreeBytes:
    case FieldKind::SixtyFourths:
    case FieldKind::Absorbed:
        return NumberKind(int(kind));
    case FieldKind::Name:
    case FieldKind::Quality:
    case FieldKind::Flag:
    case FieldKind::Code:
        break;
    }
    return std::nullopt;
}

// The longest name that fits into its field with its closing zero: what a
// name box lets the user type.
inline constexpr int longestName = 63;

// How many bytes of the record a field of the kind covers; a name's field is
// 64 bytes, though a name without its closing zero runs on past it.
constexpr int fieldWidth(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Name:
        return longestName + 1;
    case FieldKind::Quality:
    case FieldKind::Flag:
    case FieldKind::OneByte:
    case FieldKind::Code:
        return 1;
    case FieldKind::TwoBytes:
    case FieldKind::SixtyFourths:
        return 2;
    case FieldKind::ThreeBytes:
        return 3;
    case FieldKind::Absorbed:
        return 4;
    }
    return 1;
}

// The three choices of Quality, by the value each stores.
inline constexpr const char *qualityNames[] = {"normal", "magic", "unique"};
inline constexpr int qualityChoices = int(std::size(qualityNames));

// The largest value a number kind shows again after it is stored (its
// smallest is 0). Larger ones are stored as the low bits the field holds.
qint64 largestShown(NumberKind kind);

// Numbers. Showing reads only the low 8 bits of each entry, so it gives the
// value that the saved file would show after a reload. Storing converts the
// text once, before any entry changes, and throws the conversion error of
// TextToInt; it never clamps.
qint64 shownNumber(NumberKind kind, const ItemRecord &record, int offset);
QString showNumber(NumberKind kind, const ItemRecord &record, int offset);
void storeNumber(NumberKind kind, ItemRecord &record, int offset, const QString &text);

// Names: one character per byte, in the record's character set
// (CharacterSet.h) both ways. Neither direction ever goes past the record's
// last byte.
QString showName(const ItemRecord &record, int offset);
void storeName(ItemRecord &record, int offset, const QString &text);

// The choice a Quality byte shows, or none for a value other than 0 to 2
// (its control then keeps what it showed before).
std::optional<int> shownQuality(const ItemRecord &record, int offset);

// Whether an Identified byte shows checked, or none for a value other than 0
// or 1 (its control then keeps what it showed before).
std::optional<bool> shownFlag(const ItemRecord &record, int offset);
