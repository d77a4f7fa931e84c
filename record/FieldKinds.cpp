#include "record/FieldKinds.h"

#include "record/CharacterSet.h"
#include "record/TextToInt.h"

namespace {

int byteAt(const ItemRecord &record, int offset)
{
    return fileByteOf(record[offset]);
}

// Wider numbers are split by division truncated toward zero, so a negative
// value puts its sign into every entry, and each entry is cut to 8 bits on its
// own when written. That is why -257 reloads as 65535 in a two-byte field.

qint64 shownOneByte(const ItemRecord &record, int offset)
{
    return byteAt(record, offset);
}

void storeOneByte(ItemRecord &record, int offset, qint32 value)
{
    record[offset] = value;
}

qint64 shownTwoBytes(const ItemRecord &record, int offset)
{
    return byteAt(record, offset) + 256 * byteAt(record, offset + 1);
}

void storeTwoBytes(ItemRecord &record, int offset, qint32 value)
{
    const qint32 high = value / 256;
    record[offset + 1] = high;
    record[offset] = value - high * 256;
}

qint64 shownThreeBytes(const ItemRecord &record, int offset)
{
    return byteAt(record, offset) + 256 * byteAt(record, offset + 1) + 65536 * byteAt(record, offset + 2);
}

void storeThreeBytes(ItemRecord &record, int offset, qint32 value)
{
    const qint32 third = value / 65536;
    const qint32 rest = value - third * 65536;
    const qint32 second = rest / 256;
    record[offset + 2] = third;
    record[offset + 1] = second;
    record[offset] = rest - second * 256;
}

// The six fraction bits are not kept: every store writes them as 0.
qint64 shownSixtyFourths(const ItemRecord &record, int offset)
{
    return byteAt(record, offset) / 64 + 4 * byteAt(record, offset + 1);
}

void storeSixtyFourths(ItemRecord &record, int offset, qint32 value)
{
    const qint32 high = value / 4;
    record[offset + 1] = high;
    record[offset] = (value - high * 4) * 64;
}

// Only the first two bytes are looked at when showing. Storing compares the
// text with "0" as it stands: any other way of writing zero stores the
// complement of 0, four bytes of 255, which also means no absorption.
qint64 shownAbsorbed(const ItemRecord &record, int offset)
{
    if (byteAt(record, offset + 1) == 255)
        return 255 - byteAt(record, offset);
    return 0;
}

void storeAbsorbed(ItemRecord &record, int offset, const QString &text)
{
    if (text == u"0") {
        for (int i = 0; i < 4; ++i)
            record[offset + i] = 0;
        return;
    }
    // The upper bytes are set before the text is converted, so a bad text
    // leaves them at 255.
    for (int i = 1; i < 4; ++i)
        record[offset + i] = 255;
    const qint32 amount = TextToInt(text);
    // Wraps like the 32-bit arithmetic it stands for; only the low byte counts.
    record[offset] = static_cast<qint32>(255u - static_cast<quint32>(amount));
}

} // namespace

qint64 largestShown(NumberKind kind)
{
    switch (kind) {
    case NumberKind::OneByte:
    case NumberKind::Absorbed:
        return 0xFF;
    case NumberKind::TwoBytes:
        return 0xFFFF;
    case NumberKind::ThreeBytes:
        return 0xFFFFFF;
    case NumberKind::SixtyFourths:
        return 0xFFFF / 64;
    }
    return 0;
}

qint64 shownNumber(NumberKind kind, const ItemRecord &record, int offset)
{
    switch (kind) {
    case NumberKind::OneByte:
        return shownOneByte(record, offset);
    case NumberKind::TwoBytes:
        return shownTwoBytes(record, offset);
    case NumberKind::ThreeBytes:
        return shownThreeBytes(record, offset);
    case NumberKind::SixtyFourths:
        return shownSixtyFourths(record, offset);
    case NumberKind::Absorbed:
        return shownAbsorbed(record, offset);
    }
    return 0;
}

QString showNumber(NumberKind kind, const ItemRecord &record, int offset)
{
    return QString::number(shownNumber(kind, record, offset));
}

void storeNumber(NumberKind kind, ItemRecord &record, int offset, const QString &text)
{
    switch (kind) {
    case NumberKind::OneByte:
        return storeOneByte(record, offset, TextToInt(text));
    case NumberKind::TwoBytes:
        return storeTwoBytes(record, offset, TextToInt(text));
    case NumberKind::ThreeBytes:
        return storeThreeBytes(record, offset, TextToInt(text));
    case NumberKind::SixtyFourths:
        return storeSixtyFourths(record, offset, TextToInt(text));
    case NumberKind::Absorbed:
        return storeAbsorbed(record, offset, text);
    }
}

std::optional<int> shownQuality(const ItemRecord &record, int offset)
{
    const int value = byteAt(record, offset);
    if (value < qualityChoices)
        return value;
    return std::nullopt;
}

std::optional<bool> shownFlag(const ItemRecord &record, int offset)
{
    const int value = byteAt(record, offset);
    if (value == 0 || value == 1)
        return value == 1;
    return std::nullopt;
}

QString showName(const ItemRecord &record, int offset)
{
    // A field without a zero byte runs on into what follows it.
    int end = offset;
    while (end < itemRecordSize && byteAt(record, end) != 0)
        ++end;
    QString text(end - offset, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = offset; i < end; ++i)
        *out++ = characterOfByte(quint8(byteAt(record, i)));
    return text;
}

void storeName(ItemRecord &record, int offset, const QString &text)
{
    // A name that was loaded running up to the last byte goes back the same
    // way: what does not fit, the zero included, is dropped.
    // A character the set cannot hold is stored as '?', as a conversion to
    // a single-byte set does everywhere else.
    int i = offset;
    for (const char byte : storedText(text).bytes) {
        if (i >= itemRecordSize)
            return;
        record[i++] = quint8(byte);
    }
    if (i < itemRecordSize)
        record[i] = 0;
}
