#include "record/FieldKinds.h"

#include "record/TextToInt.h"

namespace {

int byteAt(const ItemRecord &record, int offset)
{
    return fileByteOf(record[offset]);
}

QString decimal(qint64 value)
{
    return QString::number(value);
}

// Wider numbers are split by division truncated toward zero, so a negative
// value puts its sign into every entry, and each entry is cut to 8 bits on its
// own when written. That is why -257 reloads as 65535 in a two-byte field.

QString showOneByte(const ItemRecord &record, int offset)
{
    return decimal(byteAt(record, offset));
}

void storeOneByte(ItemRecord &record, int offset, qint32 value)
{
    record[offset] = value;
}

QString showTwoBytes(const ItemRecord &record, int offset)
{
    return decimal(byteAt(record, offset) + 256 * byteAt(record, offset + 1));
}

void storeTwoBytes(ItemRecord &record, int offset, qint32 value)
{
    const qint32 high = value / 256;
    record[offset + 1] = high;
    record[offset] = value - high * 256;
}

QString showThreeBytes(const ItemRecord &record, int offset)
{
    return decimal(byteAt(record, offset) + 256 * byteAt(record, offset + 1) + 65536 * byteAt(record, offset + 2));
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
QString showSixtyFourths(const ItemRecord &record, int offset)
{
    return decimal(byteAt(record, offset) / 64 + 4 * byteAt(record, offset + 1));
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
QString showAbsorbed(const ItemRecord &record, int offset)
{
    if (byteAt(record, offset + 1) == 255)
        return decimal(255 - byteAt(record, offset));
    return QStringLiteral("0");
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

int fieldWidth(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Name:
        return longestName + 1;
    case FieldKind::Quality:
    case FieldKind::Flag:
    case FieldKind::OneByte:
        return 1;
    case FieldKind::TwoBytes:
    case FieldKind::SixtyFourths:
        return 2;
    case FieldKind::ThreeBytes:
        return 3;
    case FieldKind::Absorbed:
        return 4;
    }
    Q_UNREACHABLE();
    return 0;
}

qint64 largestShown(FieldKind kind)
{
    switch (kind) {
    case FieldKind::OneByte:
    case FieldKind::Absorbed:
        return 0xFF;
    case FieldKind::TwoBytes:
        return 0xFFFF;
    case FieldKind::ThreeBytes:
        return 0xFFFFFF;
    case FieldKind::SixtyFourths:
        return 0xFFFF / 64;
    case FieldKind::Name:
    case FieldKind::Quality:
    case FieldKind::Flag:
        break;
    }
    Q_UNREACHABLE();
    return 0;
}

QString showNumber(FieldKind kind, const ItemRecord &record, int offset)
{
    switch (kind) {
    case FieldKind::OneByte:
        return showOneByte(record, offset);
    case FieldKind::TwoBytes:
        return showTwoBytes(record, offset);
    case FieldKind::ThreeBytes:
        return showThreeBytes(record, offset);
    case FieldKind::SixtyFourths:
        return showSixtyFourths(record, offset);
    case FieldKind::Absorbed:
        return showAbsorbed(record, offset);
    case FieldKind::Name:
    case FieldKind::Quality:
    case FieldKind::Flag:
        break;
    }
    Q_UNREACHABLE();
    return QString();
}

void storeNumber(FieldKind kind, ItemRecord &record, int offset, const QString &text)
{
    switch (kind) {
    case FieldKind::OneByte:
        return storeOneByte(record, offset, TextToInt(text));
    case FieldKind::TwoBytes:
        return storeTwoBytes(record, offset, TextToInt(text));
    case FieldKind::ThreeBytes:
        return storeThreeBytes(record, offset, TextToInt(text));
    case FieldKind::SixtyFourths:
        return storeSixtyFourths(record, offset, TextToInt(text));
    case FieldKind::Absorbed:
        return storeAbsorbed(record, offset, text);
    case FieldKind::Name:
    case FieldKind::Quality:
    case FieldKind::Flag:
        break;
    }
    Q_UNREACHABLE();
}

QString showName(const ItemRecord &record, int offset)
{
    // A field without a zero byte runs on into what follows it.
    QString text;
    for (int i = offset; i < itemRecordSize && byteAt(record, i) != 0; ++i)
        text += QChar(byteAt(record, i));
    return text;
}

void storeName(ItemRecord &record, int offset, const QString &text)
{
    // A name that was loaded running up to the last byte goes back the same
    // way: what does not fit, the zero included, is dropped.
    int i = offset;
    for (QChar c : text) {
        if (i >= itemRecordSize)
            return;
        // A character with no single-byte code is stored as '?', as Latin-1
        // conversion does everywhere else.
        record[i++] = c.unicode() <= 0xFF ? c.unicode() : u'?';
    }
    if (i < itemRecordSize)
        record[i] = 0;
}
