/*
 * Tests how an item record's entries turn into the texts and choices an editor view shows, and
 * back again. showNumber and storeNumber convert each number kind, showName and storeName handle
 * names ended by a zero, and ShowFields and StoreFields walk the whole field table against a
 * FakeFieldView. Most store tests start both the result and the expectation from untouched() and
 * change only the entries they expect to be written, so firstDifference reports any stray write.
 * reloaded and fileBytes give what a Save writes, and the field table must agree with
 * recordLayout.
 */
#include "base/EditorError.h"
#include "record/FieldKinds.h"
#include "record/KindDescriptors.h"
#include "record/RecordFields.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/RecordLayout.h"

#include <QMap>
#include <QTest>

#include <limits>
#include <memory>
#include <random>
#include <set>

Q_DECLARE_METATYPE(FieldKind)

namespace {

using K = FieldKind;

// UnidName runs from 89 to 152, holding 63 characters and the zero after them, as the
// storesNameAndOneZero rows show. ItemName follows directly at 153, so an UnidName with no zero
// reads on into it.
constexpr int unidNameAt = 89;
constexpr int itemNameAt = 153;
constexpr int identifiedAt = 84;
constexpr int qualityAt = 88;
// A Save drops the low six bits of this field's first byte and of plusHealthAt's, as
// wholeRecordRoundTrip expects.
constexpr int plusManaAt = 312;
constexpr int plusHealthAt = 316;
// Four bytes, but the figure shown depends on the first two only.
constexpr int absorbedAt = 324;
// 399: the rows that run names to the record's end (89..399 is 311 characters, 153..399 is 247)
// put the record at 400 entries.
constexpr int lastByte = itemRecordSize - 1;

// A real field of each number kind; the three-byte one has an unused byte
// after it, which must stay out of both directions.
int sampleOffset(FieldKind kind)
{
    switch (kind) {
    case K::OneByte:
        return 380;
    case K::TwoBytes:
        return 232;
    case K::ThreeBytes:
        return 228;
    case K::SixtyFourths:
        return plusManaAt;
    case K::Absorbed:
        return absorbedAt;
    // -1 for every other kind; the data rows pass only the five kinds above.
    default:
        return -1;
    }
}

// A record with every entry the same. Tests use 0 so that names end at once, or 0xAB to give the
// bytes around a field a value that would show up if it were read.
ItemRecord filled(int byte)
{
    ItemRecord record;
    record.fill(byte);
    return record;
}

// What the next Load gives after a Save of this record.
ItemRecord reloaded(const ItemRecord &record)
{
    ItemRecord file;
    // fileByteOf gives the byte a Save writes for an entry. An entry can hold more than a byte, as
    // storeQuality's 300 shows.
    for (int i = 0; i < itemRecordSize; ++i)
        file[i] = fileByteOf(record[i]);
    return file;
}

// The caller keeps offset + bytes.size() within the record; entries outside the list keep what
// they held.
void put(ItemRecord &record, int offset, const QList<int> &bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        record[offset + i] = bytes[i];
}

// Copies Latin-1 characters one per entry, embedded zeros included, so "Sword\0junk" puts a
// terminator after Sword and leaves junk behind it.
void putText(ItemRecord &record, int offset, QLatin1StringView text)
{
    for (int i = 0; i < text.size(); ++i)
        record[offset + i] = quint8(text[i].toLatin1());
}

// The bytes a Save would write for count entries from offset, in the same form as the data rows'
// byte lists.
QList<int> fileBytes(const ItemRecord &record, int offset, int count)
{
    QList<int> bytes;
    for (int i = 0; i < count; ++i)
        bytes << fileByteOf(record[offset + i]);
    return bytes;
}

// For "x" this gives "'x' is not a valid integer value", the message storeNumber and StoreFields
// are expected to throw.
QString rejection(const QString &text)
{
    return u'\'' + text + QStringLiteral("' is not a valid integer value");
}

// A Quality of 3 and an Identified of 2 leave the buttons and the box alone,
// so a test can set them as it needs; every number box then holds "0".
FakeFieldView viewWithValidBoxes()
{
    ItemRecord record = filled(0);
    record[qualityAt] = 3;
    record[identifiedAt] = 2;
    FakeFieldView view;
    // With valid boxes StoreFields returns normally instead of throwing, which the store tests
    // need because they have no catch.
    ShowFields(record, view);
    return view;
}

// Linear search of recordLayout by control name, such as "Edit2"; nullptr when no row matches.
const LayoutRow *layoutRowOfControl(const QString &control)
{
    for (const LayoutRow &row : recordLayout)
        if (control == QLatin1StringView(row.control))
            return &row;
    return nullptr;
}

// The same search by field name, such as "Strength"; firstBadBoxStopsTheStore checks the result
// for null before it uses it.
const LayoutRow *layoutRowOf(const QString &field)
{
    for (const LayoutRow &row : recordLayout)
        if (field == QLatin1StringView(row.field))
            return &row;
    return nullptr;
}

} // namespace

class FieldConversionsTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- number kinds -------------------------------------------------

    void showsNumber_data()
    {
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("one byte: 0") << K::OneByte << QList<int>{0} << "0";
        QTest::newRow("one byte: 255") << K::OneByte << QList<int>{255} << "255";
        // Low byte first: 52 + 18 × 256 = 4660.
        QTest::newRow("two bytes: low byte first") << K::TwoBytes << QList<int>{52, 18} << "4660";
        QTest::newRow("two bytes: 0, 1 is 256") << K::TwoBytes << QList<int>{0, 1} << "256";
        QTest::newRow("two bytes: 255, 255 is 65535") << K::TwoBytes << QList<int>{255, 255} << "65535";
        // 1 + 2 × 256 + 3 × 65536 = 197121.
        QTest::newRow("three bytes: 1, 2, 3 is 197121") << K::ThreeBytes << QList<int>{1, 2, 3} << "197121";
        QTest::newRow("three bytes: 0, 0, 1 is 65536") << K::ThreeBytes << QList<int>{0, 0, 1} << "65536";
        QTest::newRow("three bytes: all 255 is 16777215") << K::ThreeBytes << QList<int>{255, 255, 255} << "16777215";
        // The raw two-byte value is divided by 64 and the fraction is dropped: 69 + 256 = 325, and
        // 325 / 64 = 5.08 shows as 5.
        QTest::newRow("sixty-fourths: raw 325 (69, 1) shows 5") << K::SixtyFourths << QList<int>{69, 1} << "5";
        QTest::newRow("sixty-fourths: raw 336 (80, 1) shows 5") << K::SixtyFourths << QList<int>{80, 1} << "5";
        QTest::newRow("sixty-fourths: fraction alone (63, 0) shows 0") << K::SixtyFourths << QList<int>{63, 0} << "0";
        QTest::newRow("sixty-fourths: 64, 0 shows 1") << K::SixtyFourths << QList<int>{64, 0} << "1";
        QTest::newRow("sixty-fourths: 255, 255 shows 1023") << K::SixtyFourths << QList<int>{255, 255} << "1023";
        // When byte 1 is 255 and byte 0 is not, the field shows 255 minus byte 0: 255 - 10 = 245.
        // Bytes 2 and 3 are not read, so 0, 255, 255, 255 also shows 255.
        QTest::newRow("absorbed: 10, 255, 0, 0 shows 245") << K::Absorbed << QList<int>{10, 255, 0, 0} << "245";
        QTest::newRow("absorbed: 250, 255, 0, 0 shows 5") << K::Absorbed << QList<int>{250, 255, 0, 0} << "5";
        QTest::newRow("absorbed: 0, 255, 255, 255 shows 255") << K::Absorbed << QList<int>{0, 255, 255, 255} << "255";
        // Byte 1 is not 255 here, so the figure is 0 whatever the other bytes hold. Four 255 also
        // show 0, because byte 0 is 255.
        QTest::newRow("absorbed: 10, 254, 255, 255 shows 0") << K::Absorbed << QList<int>{10, 254, 255, 255} << "0";
        QTest::newRow("absorbed: 12, 34, 56, 78 shows 0") << K::Absorbed << QList<int>{12, 34, 56, 78} << "0";
        QTest::newRow("absorbed: four zeros show 0") << K::Absorbed << QList<int>{0, 0, 0, 0} << "0";
        QTest::newRow("absorbed: four 255 show 0") << K::Absorbed << QList<int>{255, 255, 255, 255} << "0";
    }

    void showsNumber()
    {
        QFETCH(FieldKind, kind);
        QFETCH(QList<int>, bytes);
        QFETCH(QString, text);
        // Bytes around the field that would change the figure if they were read.
        ItemRecord record = filled(0xAB);
        put(record, sampleOffset(kind), bytes);
        QCOMPARE(showNumber(*numberKind(kind), record, sampleOffset(kind)), text);
    }

    void storeThenReload_data()
    {
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("reloadsAs");
        // The 32-bit extremes show how figures far out of range wrap for each kind.
        const QString int32Min = QString::number(std::numeric_limits<qint32>::min());
        const QString int32Max = QString::number(std::numeric_limits<qint32>::max());

        QTest::newRow("one byte: 255 reloads as 255") << K::OneByte << "255" << QList<int>{255} << "255";
        QTest::newRow("one byte: -1 reloads as 255") << K::OneByte << "-1" << QList<int>{255} << "255";
        // One byte keeps the figure modulo 256: 300 - 256 = 44, and -1 becomes 255.
        QTest::newRow("one byte: 256 reloads as 0") << K::OneByte << "256" << QList<int>{0} << "0";
        QTest::newRow("one byte: 300 reloads as 44") << K::OneByte << "300" << QList<int>{44} << "44";
        // A leading $ marks hexadecimal text.
        QTest::newRow("one byte: $FF reloads as 255") << K::OneByte << "$FF" << QList<int>{255} << "255";
        QTest::newRow("one byte: smallest integer reloads as 0") << K::OneByte << int32Min << QList<int>{0} << "0";

        QTest::newRow("two bytes: 258 is 2, 1") << K::TwoBytes << "258" << QList<int>{2, 1} << "258";
        QTest::newRow("two bytes: 65535 reloads as 65535") << K::TwoBytes << "65535" << QList<int>{255, 255} << "65535";
        QTest::newRow("two bytes: 65536 reloads as 0") << K::TwoBytes << "65536" << QList<int>{0, 0} << "0";
        QTest::newRow("two bytes: 70000 reloads as 4464") << K::TwoBytes << "70000" << QList<int>{112, 17} << "4464";
        // The rows fit each byte being the low eight bits of the figure divided by 1, then 256,
        // then 65536, truncating toward zero. -1 / 256 truncates to 0, so -1 stores 255, 0 and
        // reloads as 255, not 65535.
        QTest::newRow("two bytes: -1 reloads as 255") << K::TwoBytes << "-1" << QList<int>{255, 0} << "255";
        QTest::newRow("two bytes: -255 reloads as 1") << K::TwoBytes << "-255" << QList<int>{1, 0} << "1";
        QTest::newRow("two bytes: -256 reloads as 65280") << K::TwoBytes << "-256" << QList<int>{0, 255} << "65280";
        QTest::newRow("two bytes: -257 reloads as 65535") << K::TwoBytes << "-257" << QList<int>{255, 255} << "65535";
        // -300 gives 212 in the low byte and, because -300 / 256 truncates to -1, 255 in the high
        // byte: 212 + 255 × 256 = 65492.
        QTest::newRow("two bytes: -300 reloads as 65492") << K::TwoBytes << "-300" << QList<int>{212, 255} << "65492";
        QTest::newRow("two bytes: largest integer reloads as 65535")
            << K::TwoBytes << int32Max << QList<int>{255, 255} << "65535";
        QTest::newRow("two bytes: smallest integer reloads as 0") << K::TwoBytes << int32Min << QList<int>{0, 0} << "0";

        QTest::newRow("three bytes: 66051 is 3, 2, 1") << K::ThreeBytes << "66051" << QList<int>{3, 2, 1} << "66051";
        QTest::newRow("three bytes: 16777215 reloads as 16777215")
            << K::ThreeBytes << "16777215" << QList<int>{255, 255, 255} << "16777215";
        QTest::newRow("three bytes: 16777216 reloads as 0")
            << K::ThreeBytes << "16777216" << QList<int>{0, 0, 0} << "0";
        QTest::newRow("three bytes: -1 reloads as 255") << K::ThreeBytes << "-1" << QList<int>{255, 0, 0} << "255";
        QTest::newRow("three bytes: -256 reloads as 65280")
            << K::ThreeBytes << "-256" << QList<int>{0, 255, 0} << "65280";
        // -65536 / 65536 = -1 puts 255 in the top byte, while -65536 / 256 = -256 leaves 0 in the
        // middle byte.
        QTest::newRow("three bytes: -65536 reloads as 16711680")
            << K::ThreeBytes << "-65536" << QList<int>{0, 0, 255} << "16711680";
        QTest::newRow("three bytes: -65537 reloads as 16711935")
            << K::ThreeBytes << "-65537" << QList<int>{255, 0, 255} << "16711935";
        QTest::newRow("three bytes: largest integer reloads as 16777215")
            << K::ThreeBytes << int32Max << QList<int>{255, 255, 255} << "16777215";
        QTest::newRow("three bytes: smallest integer reloads as 0")
            << K::ThreeBytes << int32Min << QList<int>{0, 0, 0} << "0";

        // The figure is stored times 64, so 5 becomes 320 = 64 + 1 × 256 and the fraction bits are
        // zero.
        QTest::newRow("sixty-fourths: 5 is 64, 1") << K::SixtyFourths << "5" << QList<int>{64, 1} << "5";
        QTest::newRow("sixty-fourths: 1023 is 192, 255") << K::SixtyFourths << "1023" << QList<int>{192, 255} << "1023";
        QTest::newRow("sixty-fourths: 1024 reloads as 0") << K::SixtyFourths << "1024" << QList<int>{0, 0} << "0";
        QTest::newRow("sixty-fourths: 1025 reloads as 1") << K::SixtyFourths << "1025" << QList<int>{64, 0} << "1";
        // -1 × 64 = -64, whose low byte is 192 and whose quotient by 256 truncates to 0. Raw 192
        // reloads as 192 / 64 = 3.
        QTest::newRow("sixty-fourths: -1 reloads as 3") << K::SixtyFourths << "-1" << QList<int>{192, 0} << "3";
        QTest::newRow("sixty-fourths: -4 reloads as 1020") << K::SixtyFourths << "-4" << QList<int>{0, 255} << "1020";
        QTest::newRow("sixty-fourths: largest integer reloads as 1023")
            << K::SixtyFourths << int32Max << QList<int>{192, 255} << "1023";
        QTest::newRow("sixty-fourths: smallest integer reloads as 0")
            << K::SixtyFourths << int32Min << QList<int>{0, 0} << "0";

        // Only the exact text "0" gives four zeros. The other spellings of zero below get 255 in
        // byte 0, like any other figure.
        QTest::newRow("absorbed: 0 is four zero bytes") << K::Absorbed << "0" << QList<int>{0, 0, 0, 0} << "0";
        // Any other figure stores 255 minus itself in byte 0 and 255 in the three upper bytes: 255
        // - 5 = 250.
        QTest::newRow("absorbed: 5 is 250, 255, 255, 255")
            << K::Absorbed << "5" << QList<int>{250, 255, 255, 255} << "5";
        QTest::newRow("absorbed: 255 reloads as 255") << K::Absorbed << "255" << QList<int>{0, 255, 255, 255} << "255";
        // 255 - 256 = -1 leaves 255 in byte 0, and a byte 0 of 255 shows as 0 on reload.
        QTest::newRow("absorbed: 256 reloads as 0") << K::Absorbed << "256" << QList<int>{255, 255, 255, 255} << "0";
        QTest::newRow("absorbed: -1 reloads as 255") << K::Absorbed << "-1" << QList<int>{0, 255, 255, 255} << "255";
        QTest::newRow("absorbed: 00 is the complement of 0")
            << K::Absorbed << "00" << QList<int>{255, 255, 255, 255} << "0";
        QTest::newRow("absorbed: +0 is the complement of 0")
            << K::Absorbed << "+0" << QList<int>{255, 255, 255, 255} << "0";
        QTest::newRow("absorbed: ' 0' is the complement of 0")
            << K::Absorbed << " 0" << QList<int>{255, 255, 255, 255} << "0";
        QTest::newRow("absorbed: -0 is the complement of 0")
            << K::Absorbed << "-0" << QList<int>{255, 255, 255, 255} << "0";
        QTest::newRow("absorbed: $0 is the complement of 0")
            << K::Absorbed << "$0" << QList<int>{255, 255, 255, 255} << "0";
        QTest::newRow("absorbed: largest integer reloads as 255")
            << K::Absorbed << int32Max << QList<int>{0, 255, 255, 255} << "255";
        QTest::newRow("absorbed: smallest integer does not overflow")
            << K::Absorbed << int32Min << QList<int>{255, 255, 255, 255} << "0";
    }

    void storeThenReload()
    {
        QFETCH(FieldKind, kind);
        QFETCH(QString, text);
        QFETCH(QList<int>, bytes);
        QFETCH(QString, reloadsAs);
        const int offset = sampleOffset(kind);
        ItemRecord record = untouched();
        storeNumber(*numberKind(kind), record, offset, text);

        QCOMPARE(fileBytes(record, offset, bytes.size()), bytes);
        // Only the field's own bytes are copied into expected, so firstDifference reports any
        // entry written outside them.
        ItemRecord expected = untouched();
        for (int i = 0; i < bytes.size(); ++i)
            expected[offset + i] = record[offset + i];
        const QString stray = firstDifference(record, expected);
        QVERIFY2(stray.isEmpty(), qPrintable(stray));
        // Read through reloaded, so the figure is what the next Load shows; for out-of-range text
        // that differs from what was typed.
        QCOMPARE(showNumber(*numberKind(kind), reloaded(record), offset), reloadsAs);
    }

    // Load followed by Save with the box left as it was shown.
    void saveWithoutChange_data()
    {
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QList<int>>("loaded");
        QTest::addColumn<QList<int>>("saved");
        QTest::newRow("one byte is kept") << K::OneByte << QList<int>{200} << QList<int>{200};
        QTest::newRow("two bytes are kept") << K::TwoBytes << QList<int>{52, 18} << QList<int>{52, 18};
        QTest::newRow("three bytes are kept") << K::ThreeBytes << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
        // Showing divides 325 by 64 and gives 5, and storing 5 writes 320, so a Save without edits
        // drops the fraction.
        QTest::newRow("sixty-fourths: raw 325 is saved as 320")
            << K::SixtyFourths << QList<int>{69, 1} << QList<int>{64, 1};
        QTest::newRow("sixty-fourths: raw 336 is saved as 320")
            << K::SixtyFourths << QList<int>{80, 1} << QList<int>{64, 1};
        QTest::newRow("sixty-fourths: 255, 255 loses its fraction")
            << K::SixtyFourths << QList<int>{255, 255} << QList<int>{192, 255};
        // This shows 0 because byte 1 is not 255, and the text "0" then stores four zeros.
        QTest::newRow("absorbed: 10, 254, 255, 255 becomes four zeros")
            << K::Absorbed << QList<int>{10, 254, 255, 255} << QList<int>{0, 0, 0, 0};
        QTest::newRow("absorbed: 12, 34, 56, 78 becomes four zeros")
            << K::Absorbed << QList<int>{12, 34, 56, 78} << QList<int>{0, 0, 0, 0};
        QTest::newRow("absorbed: four 255 become four zeros")
            << K::Absorbed << QList<int>{255, 255, 255, 255} << QList<int>{0, 0, 0, 0};
        // This shows 245, which stores back 10 in byte 0 but 255 in bytes 2 and 3.
        QTest::newRow("absorbed: 10, 255, 0, 0 fills the upper bytes")
            << K::Absorbed << QList<int>{10, 255, 0, 0} << QList<int>{10, 255, 255, 255};
        QTest::newRow("absorbed: 250, 255, 0, 0 fills the upper bytes")
            << K::Absorbed << QList<int>{250, 255, 0, 0} << QList<int>{250, 255, 255, 255};
    }

    void saveWithoutChange()
    {
        QFETCH(FieldKind, kind);
        QFETCH(QList<int>, loaded);
        QFETCH(QList<int>, saved);
        const int offset = sampleOffset(kind);
        ItemRecord record = filled(0xAB);
        put(record, offset, loaded);
        storeNumber(*numberKind(kind), record, offset, showNumber(*numberKind(kind), record, offset));
        QCOMPARE(fileBytes(record, offset, saved.size()), saved);
    }

    void badTextLeavesFieldAsItWas_data()
    {
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("one byte: letters") << K::OneByte << "x";
        // A trailing blank is rejected, while the absorbed rows accept a leading one (" 0"
        // stores), so blanks are handled differently at each end.
        QTest::newRow("two bytes: trailing blank") << K::TwoBytes << "65536 ";
        QTest::newRow("two bytes: empty box") << K::TwoBytes << "";
        QTest::newRow("three bytes: 1 2") << K::ThreeBytes << "1 2";
        // One past the largest 32-bit integer is rejected, unlike in-range figures that are merely
        // too big for the field, which wrap.
        QTest::newRow("three bytes: out of range") << K::ThreeBytes << "2147483648";
        QTest::newRow("sixty-fourths: lone dollar") << K::SixtyFourths << "$";
        QTest::newRow("absorbed: letters set the upper bytes only") << K::Absorbed << "abc";
        QTest::newRow("absorbed: empty box sets the upper bytes only") << K::Absorbed << "";
        QTest::newRow("absorbed: ' 0 ' sets the upper bytes only") << K::Absorbed << " 0 ";
    }

    void badTextLeavesFieldAsItWas()
    {
        QFETCH(FieldKind, kind);
        QFETCH(QString, text);
        const int offset = sampleOffset(kind);
        ItemRecord record = untouched();
        ItemRecord expected = untouched();
        // Absorbed writes 255 into its three upper bytes before the text is rejected, so those are
        // the only entries expected to change.
        if (kind == K::Absorbed)
            for (int i = 1; i < 4; ++i)
                expected[offset + i] = 255;
        try {
            storeNumber(*numberKind(kind), record, offset, text);
            QFAIL("a text that is no integer was stored");
        } catch (const EditorError &error) {
            QCOMPARE(error.message(), rejection(text));
        }
        const QString changed = firstDifference(record, expected);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
    }

    // ---- names ----------------------------------------------------------

    void showsNameUpToItsZero_data()
    {
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("A, B, zero shows AB") << QList<int>{'A', 'B', 0, 'C'} << "AB";
        QTest::newRow("zero first shows nothing though letters follow") << QList<int>{0, 'X', 'Y'} << "";
        // 63 letters, the zero at index 63, then a 'z' that must not be shown.
        QTest::newRow("a 63-character name with its zero in the last byte")
            << (QList<int>(63, 'n') << 0 << 'z') << QString(63, u'n');
    }

    void showsNameUpToItsZero()
    {
        QFETCH(QList<int>, bytes);
        QFETCH(QString, text);
        ItemRecord record = filled(0);
        put(record, itemNameAt, bytes);
        QCOMPARE(showName(record, itemNameAt), text);
    }

    void storesNameAndOneZero_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("zeroAt");
        // 153 + 63 = 216: the zero goes right after the text, into the field's last byte.
        QTest::newRow("63 characters of ItemName: zero in byte 216") << itemNameAt << QString(63, u'n') << 216;
        QTest::newRow("63 characters of UnidName: zero in byte 152") << unidNameAt << QString(63, u'u') << 152;
        // Only the ten letters and one zero are written; 164..216 keep their previous entries
        // behind the zero.
        QTest::newRow("10-character ItemName: zero at 163, 164..216 kept") << itemNameAt << "Broadsword" << 163;
        QTest::newRow("emptied ItemName: one zero at 153, the rest kept") << itemNameAt << "" << 153;
        QTest::newRow("emptied UnidName: one zero at 89, the rest kept") << unidNameAt << "" << 89;
    }

    void storesNameAndOneZero()
    {
        QFETCH(int, offset);
        QFETCH(QString, text);
        QFETCH(int, zeroAt);
        ItemRecord record = untouched();
        storeName(record, offset, text);

        ItemRecord expected = untouched();
        for (int i = 0; i < text.size(); ++i)
            expected[offset + i] = text[i].unicode();
        expected[zeroAt] = 0;
        const QString difference = firstDifference(record, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void characterWithoutSingleByteCodeStoresAsQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("U+0100 after A") << QString::fromUtf16(u"A\u0100B");
        QTest::newRow("an arrow U+2192 after A") << QString::fromUtf16(u"A\u2192B");
    }

    void characterWithoutSingleByteCodeStoresAsQuestionMark()
    {
        QFETCH(QString, text);
        ItemRecord record = filled(0xAB);
        storeName(record, itemNameAt, text);
        // A character with no single-byte code becomes '?' and still takes one byte, so B lands in
        // the third byte.
        QCOMPARE(fileBytes(record, itemNameAt, 4), (QList<int>{'A', '?', 'B', 0}));
    }

    void unterminatedUnidNameRunsIntoItemName()
    {
        ItemRecord loaded = filled(0);
        // 64 characters fill exactly UnidName's 89..152 and leave no room for its zero.
        const QLatin1StringView unid("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-");
        putText(loaded, unidNameAt, unid);
        // A zero after Sword, followed by bytes that no box shows.
        putText(loaded, itemNameAt, QLatin1StringView("Sword\0junk", 10));

        const QString shownUnid = showName(loaded, unidNameAt);
        const QString shownItem = showName(loaded, itemNameAt);
        // With no zero in its own field, UnidName reads on into ItemName and stops at Sword's
        // zero, 69 characters in all.
        QCOMPARE(shownUnid, QString(unid) + "Sword");
        QCOMPARE(shownItem, QStringLiteral("Sword"));

        ItemRecord saved = loaded;
        // Storing those 69 characters writes Sword and its zero over 153..158, which hold the same
        // bytes already, and junk is never reached, so the record does not change.
        storeName(saved, unidNameAt, shownUnid);
        storeName(saved, itemNameAt, shownItem);
        const QString difference = firstDifference(saved, loaded);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // On the heap, so that a read or write one entry past the end meets the
    // address sanitizer's red zone.
    void nameRunningToTheLastByteComesBackAsItWas_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::newRow("UnidName: 89..399") << unidNameAt << 311;
        QTest::newRow("ItemName: 153..399") << itemNameAt << 247;
        QTest::newRow("a single letter in the last byte") << lastByte << 1;
    }

    void nameRunningToTheLastByteComesBackAsItWas()
    {
        QFETCH(int, offset);
        QFETCH(int, length);
        auto loaded = std::make_unique<ItemRecord>(filled(0));
        // Letters run to the end of the record with no zero, so showName has to stop at the
        // record's last entry.
        for (int i = offset; i < itemRecordSize; ++i)
            (*loaded)[i] = 'a' + i % 26;

        const QString text = showName(*loaded, offset);
        QCOMPARE(text.size(), length);
        // 399 % 26 = 9, so the last character is 'j'.
        QCOMPARE(text.back(), QChar(u'a' + lastByte % 26));

        auto saved = std::make_unique<ItemRecord>(*loaded);
        // Storing the same text writes the same letters and, with no room left, no zero, so
        // nothing changes.
        storeName(*saved, offset, text);
        const QString difference = firstDifference(*saved, *loaded);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void storeStopsAtTheLastByte_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("zeroAt"); // -1: no room for it
        // 390..399 take ten characters; the other ten are dropped and no zero is written.
        QTest::newRow("twenty characters from 390: ten fit, no zero") << 390 << QString(20, u'x') << -1;
        QTest::newRow("five characters from 395 fill up to 399, no zero") << 395 << "abcde" << -1;
        // The letters fill 394..398, which leaves 399 for the zero.
        QTest::newRow("five characters from 394: the zero goes into 399") << 394 << "abcde" << 399;
    }

    void storeStopsAtTheLastByte()
    {
        QFETCH(int, offset);
        QFETCH(QString, text);
        QFETCH(int, zeroAt);
        auto record = std::make_unique<ItemRecord>(untouched());
        storeName(*record, offset, text);

        ItemRecord expected = untouched();
        // Mirrors the cut at the record's end: characters past lastByte are not expected anywhere.
        for (int i = offset; i <= lastByte && i - offset < text.size(); ++i)
            expected[i] = text[i - offset].unicode();
        if (zeroAt >= 0)
            expected[zeroAt] = 0;
        const QString difference = firstDifference(*record, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // ---- the field table ----------------------------------------------

    void fieldTableFollowsTheRecordLayout()
    {
        // fieldsInShowOrder must list exactly the recordLayout rows, in order, each with a
        // matching key, offset, kind and width.
        const auto shown = fieldsInShowOrder();
        QCOMPARE(shown.size(), std::size(recordLayout));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const RecordField &actual = *shown[i];
            const LayoutRow &expected = recordLayout[i];
            QCOMPARE(QByteArray(actual.key), QByteArray(expected.field));
            QCOMPARE(actual.offset, expected.offset);
            QCOMPARE(actual.kind, expected.kind);
            QCOMPARE(actual.width(), expected.width);
            // Looking a field up by its name must return this very table entry, not an equal copy.
            QCOMPARE(findRecordField(actual.name()), &actual);
        }
        // The rest of the table are the code bytes, one byte each.
        std::set<int> codes;
        // Every field outside the shown ones must be a coded single byte at one of the codeBytes
        // offsets.
        for (const RecordField &field : recordFields())
            if (field.isCoded()) {
                QCOMPARE(field.width(), 1);
                codes.insert(field.offset);
            }
        QCOMPARE(codes, std::set<int>(std::begin(codeBytes), std::end(codeBytes)));
        // The set would merge two coded fields at one offset; this count catches that, as well as
        // any field that is neither shown nor coded.
        QCOMPARE(recordFields().size(), shown.size() + codes.size());
    }

    void fieldsAreDistinctAndInsideTheRecord()
    {
        std::set<QByteArray> keys;
        std::array<QByteArray, itemRecordSize> owner;
        int previous = -1;
        for (const RecordField &field : recordFields()) {
            // The insert fails on a second field with the same key.
            QVERIFY2(keys.insert(field.key).second, field.key);
            // Strictly rising offsets mean no two fields start at the same byte.
            QVERIFY2(field.offset > previous, field.key); // by offset
            previous = field.offset;
            for (int i = field.offset; i < field.offset + field.width(); ++i) {
                // The range check comes before owner[i], so a field that reaches past the record
                // fails here instead of indexing outside the array.
                QVERIFY2(i >= 0 && i < itemRecordSize, field.key);
                // owner holds the key of the field that claimed each byte, so overlapping fields
                // are reported with both keys.
                QVERIFY2(owner[i].isEmpty(),
                         qPrintable(QStringLiteral("byte %1 in %2 and %3")
                                        .arg(i)
                                        .arg(QString::fromLatin1(field.key), QString::fromLatin1(owner[i]))));
                owner[i] = field.key;
            }
        }
    }

    // ---- ShowFields and StoreFields -----------------------------------

    void showReplacesEveryBox()
    {
        FakeFieldView view;
        // Every box starts with text no record would produce, so a box that ShowFields skips keeps
        // "stale" and fails the comparison.
        for (const LayoutRow &row : recordLayout)
            view.texts[row.field] = "stale";
        ShowFields(filled(0), view);
        for (const LayoutRow &row : recordLayout) {
            // Quality and Flag rows are shown through choices, not text; the choice tests below
            // cover them.
            if (row.kind == K::Quality || row.kind == K::Flag)
                continue;
            // From an all-zero record the names are empty and every number kind shows 0, the
            // absorbed one too, since its byte 1 is not 255.
            QCOMPARE(view.texts.value(row.field), row.kind == K::Name ? QString() : QStringLiteral("0"));
        }
    }

    void showQuality_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("checkedBefore"); // -1: none
        QTest::addColumn<int>("checkedAfter");
        // Button indexes: 0 is RadioButton1 and 2 is RadioButton3.
        QTest::newRow("0 selects RadioButton1, clearing RadioButton3") << 0 << 2 << 0;
        QTest::newRow("1 selects RadioButton2, clearing RadioButton1") << 1 << 0 << 1;
        QTest::newRow("2 selects RadioButton3 from none") << 2 << -1 << 2;
        // A value outside 0..2 leaves whichever button was checked, so the view keeps the previous
        // record's quality.
        QTest::newRow("3 keeps RadioButton2 as the last record set it") << 3 << 1 << 1;
        QTest::newRow("3 with none selected selects none") << 3 << -1 << -1;
        QTest::newRow("255 keeps RadioButton1") << 255 << 0 << 0;
    }

    void showQuality()
    {
        QFETCH(int, quality);
        QFETCH(int, checkedBefore);
        QFETCH(int, checkedAfter);
        FakeFieldView view;
        if (checkedBefore >= 0)
            view.choices["Quality"] = checkedBefore;
        ItemRecord record = filled(0);
        record[qualityAt] = quality;
        ShowFields(record, view);
        QCOMPARE(view.choice(recordField(Field::Quality)), checkedAfter);
    }

    void showIdentified_data()
    {
        QTest::addColumn<int>("identified");
        QTest::addColumn<bool>("tickedBefore");
        QTest::addColumn<bool>("tickedAfter");
        QTest::newRow("0 clears a ticked box") << 0 << true << false;
        QTest::newRow("1 ticks a clear box") << 1 << false << true;
        // Only 0 and 1 change the box; any other value leaves the tick as the last record set it.
        QTest::newRow("2 leaves a ticked box ticked") << 2 << true << true;
        QTest::newRow("2 leaves a clear box clear") << 2 << false << false;
        QTest::newRow("255 leaves a ticked box ticked") << 255 << true << true;
    }

    void showIdentified()
    {
        QFETCH(int, identified);
        QFETCH(bool, tickedBefore);
        QFETCH(bool, tickedAfter);
        FakeFieldView view;
        view.choices["Identified"] = tickedBefore ? 1 : 0;
        ItemRecord record = filled(0);
        record[identifiedAt] = identified;
        ShowFields(record, view);
        QCOMPARE(view.choice(recordField(Field::Identified)), tickedAfter ? 1 : 0);
    }

    void storeQuality_data()
    {
        QTest::addColumn<int>("checked"); // -1: none
        QTest::addColumn<int>("entryBefore");
        QTest::addColumn<int>("entryAfter");
        QTest::newRow("none selected keeps 3") << -1 << 3 << 3;
        QTest::newRow("none selected keeps 1") << -1 << 1 << 1;
        // An entry can hold 300, more than a byte holds; with no button checked StoreFields leaves
        // it as it is.
        QTest::newRow("none selected keeps an entry of 300") << -1 << 300 << 300;
        QTest::newRow("RadioButton1 stores 0 over 3") << 0 << 3 << 0;
        QTest::newRow("RadioButton2 stores 1 over 0") << 1 << 0 << 1;
        QTest::newRow("RadioButton3 stores 2 over 1") << 2 << 1 << 2;
    }

    void storeQuality()
    {
        QFETCH(int, checked);
        QFETCH(int, entryBefore);
        QFETCH(int, entryAfter);
        FakeFieldView view = viewWithValidBoxes();
        if (checked >= 0)
            view.choices["Quality"] = checked;
        ItemRecord record = filled(0);
        record[qualityAt] = entryBefore;
        StoreFields(view, record);
        QCOMPARE(record[qualityAt], entryAfter);
    }

    void storeIdentified_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("entryBefore");
        QTest::addColumn<int>("entryAfter");
        QTest::newRow("ticked stores 1 over 0") << true << 0 << 1;
        // Storing always writes 0 or 1 from the tick, so a loaded 2 is not kept, unlike in
        // showIdentified.
        QTest::newRow("ticked stores 1 over 2") << true << 2 << 1;
        QTest::newRow("clear stores 0 over 1") << false << 1 << 0;
        QTest::newRow("clear stores 0 over 2") << false << 2 << 0;
    }

    void storeIdentified()
    {
        QFETCH(bool, ticked);
        QFETCH(int, entryBefore);
        QFETCH(int, entryAfter);
        FakeFieldView view = viewWithValidBoxes();
        view.choices["Identified"] = ticked ? 1 : 0;
        ItemRecord record = filled(0);
        record[identifiedAt] = entryBefore;
        StoreFields(view, record);
        QCOMPARE(record[identifiedAt], entryAfter);
    }

    // Names, Quality and Identified come before every number box, and the
    // boxes go in table order, not by their control numbers.
    void firstBadBoxStopsTheStore_data()
    {
        QTest::addColumn<QStringList>("badBoxes");
        QTest::addColumn<QStringList>("badTexts");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("stopsAt");
        // Strength is the first number box, so stopping there leaves only the names, Quality and
        // Identified stored.
        QTest::newRow("Edit2 and Edit9 bad: Edit2's text, only names and flags stored")
            << QStringList{"Edit2", "Edit9"} << QStringList{"x", "9 9"} << "x"
            << "Strength";
        QTest::newRow("Edit19 bad: the seventeen boxes before it stored")
            << QStringList{"Edit19"} << QStringList{"1e3"} << "1e3"
            << "PlusMana";
        // Edit20 holds PlusHealth, which comes earlier in the table than Edit1's field, so " 5 "
        // is reported although Edit1 has the lower control number.
        QTest::newRow("Edit1 and Edit20 bad: Edit20 comes first in the table")
            << QStringList{"Edit1", "Edit20"} << QStringList{"one", " 5 "} << " 5 "
            << "PlusHealth";
        QTest::newRow("empty Edit30: Byte388 and all before it stored")
            << QStringList{"Edit30"} << QStringList{""} << ""
            << "Price";
        QTest::newRow("Edit31 bad: Price before it stored") << QStringList{"Edit31"} << QStringList{"$"} << "$"
                                                            << "UnidPrice";
        // The absorbed field's upper bytes get 255 before its text is rejected.
        QTest::newRow("Edit32 bad: every other field stored, its upper bytes 255")
            << QStringList{"Edit32"} << QStringList{"abc"} << "abc"
            << "DmgAbsorbed";
    }

    void firstBadBoxStopsTheStore()
    {
        QFETCH(QStringList, badBoxes);
        QFETCH(QStringList, badTexts);
        QFETCH(QString, reported);
        QFETCH(QString, stopsAt);
        const LayoutRow *stop = layoutRowOf(stopsAt);
        QVERIFY(stop);

        // A record whose every field comes back exactly from its box.
        const QLatin1StringView unid("Unid");
        const QLatin1StringView item("Blade");
        ItemRecord shown = filled(0);
        putText(shown, unidNameAt, unid);
        putText(shown, itemNameAt, item);
        shown[qualityAt] = 2;
        shown[identifiedAt] = 1;
        // n counts up, so neighbouring bytes differ and a byte stored in the wrong place shows up.
        int n = 1;
        for (const LayoutRow &row : recordLayout) {
            // 64 in the low byte is a whole unit with no fraction, so 64 + 256n shows 1 + 4n and
            // stores back the same two bytes. 250, 255, 255, 255 is the stored form of 5 (255 - 5
            // = 250).
            if (row.kind == K::SixtyFourths)
                put(shown, row.offset, {64, n++});
            else if (row.kind == K::Absorbed)
                put(shown, row.offset, {250, 255, 255, 255});
            else if (row.kind != K::Name && row.kind != K::Quality && row.kind != K::Flag)
                for (int i = 0; i < row.width; ++i)
                    shown[row.offset + i] = n++;
        }
        FakeFieldView view;
        ShowFields(shown, view);
        // The bad texts replace what ShowFields put into those fields' boxes, found through their
        // control names.
        for (int i = 0; i < badBoxes.size(); ++i)
            view.texts[QLatin1StringView(layoutRowOfControl(badBoxes[i])->field)] = badTexts[i];

        ItemRecord record = untouched();
        try {
            StoreFields(view, record);
            QFAIL("a bad box was stored");
        } catch (const EditorError &error) {
            QCOMPARE(error.message(), rejection(reported));
        }

        ItemRecord expected = untouched();
        // Every row before the stopping one, in layout order, must have been stored, and nothing
        // from the stop onward.
        for (const LayoutRow *row = recordLayout; row != stop; ++row) {
            // A name stores its text and one zero, not the whole field.
            int width = row->width;
            if (row->kind == K::Name)
                width = (row->offset == unidNameAt ? unid.size() : item.size()) + 1;
            for (int i = row->offset; i < row->offset + width; ++i)
                expected[i] = shown[i];
        }
        // The stopping field keeps its untouched entries, apart from an absorbed field's upper
        // bytes.
        if (stop->kind == K::Absorbed)
            for (int i = 1; i < 4; ++i)
                expected[stop->offset + i] = 255;
        const QString difference = firstDifference(record, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void saveBeforeAnyLoadStopsAtStrength()
    {
        // A fresh view: empty name boxes, no Quality button checked, no tick and empty number
        // boxes.
        const FakeFieldView untouchedWindow;
        ItemRecord record = untouched();
        try {
            StoreFields(untouchedWindow, record);
            QFAIL("an empty Strength box was stored");
        } catch (const EditorError &error) {
            QCOMPARE(error.message(), QStringLiteral("'' is not a valid integer value"));
        }
        ItemRecord expected = untouched();
        // The empty names store one zero each, the clear box stores 0, and Quality keeps its entry
        // with no button checked; the empty Strength box then throws.
        expected[unidNameAt] = 0;
        expected[itemNameAt] = 0;
        expected[identifiedAt] = 0;
        const QString difference = firstDifference(record, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // UnidName's run-on text writes into ItemName's field; ItemName, stored
    // after it, has the last word.
    void itemNameOverwritesWhatUnidNameRanInto()
    {
        ItemRecord record = filled(0);
        // UnidName fills its whole field with no zero, so it reads on into Sword.
        for (int i = unidNameAt; i < itemNameAt; ++i)
            record[i] = 'a' + i % 26;
        putText(record, itemNameAt, QLatin1StringView("Sword"));
        FakeFieldView view;
        ShowFields(record, view);
        view.texts["ItemName"] = "Axe";
        StoreFields(view, record);
        // UnidName, stored first, writes Sword and a zero over 153..158. Axe and its zero then
        // cover 153..156, which leaves 'd' from Sword at 157 and UnidName's zero at 158.
        QCOMPARE(fileBytes(record, itemNameAt, 6), (QList<int>{'A', 'x', 'e', 0, 'd', 0}));
        // UnidName's last byte within its own field, 152, keeps its letter.
        QCOMPARE(fileByteOf(record[itemNameAt - 1]), quint8('a' + (itemNameAt - 1) % 26));
    }

    // Load, Save with nothing touched: the bytes come back except for what
    // the controls cannot hold.
    void wholeRecordRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("all zero") << QByteArray(itemRecordSize, '\0');
        QTest::newRow("all 255") << QByteArray(itemRecordSize, '\xFF');

        // std::mt19937 gives the same sequence from a given seed on every standard library, so
        // this row is the same on each run.
        std::mt19937 generator(20240611u);
        QByteArray random(itemRecordSize, '\0');
        for (char &byte : random)
            byte = char(generator() & 0xFF);
        QTest::newRow("seeded pseudo-random bytes") << random;

        QByteArray ascending(itemRecordSize, '\0');
        for (int i = 0; i < itemRecordSize; ++i)
            ascending[i] = char(i);
        QTest::newRow("each byte its offset mod 256") << ascending;

        // Letters everywhere: both names run to the record's last byte.
        QByteArray odd(itemRecordSize, '\0');
        for (int i = 0; i < itemRecordSize; ++i)
            odd[i] = char('A' + i % 26);
        odd[qualityAt] = 3;
        odd[identifiedAt] = 2;
        // Fraction bits set in both sixty-fourths fields: 0xFF keeps 0xC0 after a Save, and 0x3F
        // keeps nothing.
        odd[plusManaAt] = char(0xFF);
        odd[plusHealthAt] = 0x3F;
        // 10, 255 shows 245; the letter in byte 3 and the 1 in byte 2 are replaced by 255 on Save.
        odd[absorbedAt] = 10;
        odd[absorbedAt + 1] = char(0xFF);
        odd[absorbedAt + 2] = 1;
        QTest::newRow("unterminated names, Quality 3, Identified 2, fractions") << odd;

        QByteArray unique(itemRecordSize, '\0');
        unique.replace(unidNameAt, 12, QByteArray("Unid\0garbage", 12));
        unique.replace(itemNameAt, 10, QByteArray("Sword\0junk", 10));
        unique[qualityAt] = 2;
        unique[identifiedAt] = 1;
        unique.replace(plusManaAt, 2, QByteArray("\x50\x01", 2));
        unique.replace(absorbedAt, 4, QByteArray("\xFA\xFF\x00\x00", 4));
        // The three-byte field at 228 and the unused byte after it, which must come back as 0x99.
        unique.replace(228, 4, QByteArray("\xFF\xFF\xFF\x99", 4));
        QTest::newRow("identified unique item, absorption 5 half stored") << unique;

        QByteArray both255 = random;
        both255[absorbedAt] = char(0xFF);
        both255[absorbedAt + 1] = char(0xFF);
        // A byte 0 of 255 makes the absorbed field show 0, so a Save writes four zeros; Quality
        // and Identified of 255 select no button and tick nothing.
        both255[qualityAt] = char(0xFF);
        both255[identifiedAt] = char(0xFF);
        QTest::newRow("absorbed bytes 255, 255, Quality and Identified 255") << both255;
    }

    void wholeRecordRoundTrip()
    {
        QFETCH(QByteArray, file);
        ItemRecord record = recordOf(file);
        FakeFieldView view;
        ShowFields(record, view);
        StoreFields(view, record);

        ItemRecord expected = recordOf(file);
        // A Save drops the six fraction bits of each sixty-fourths low byte: 0x50 becomes 0x40.
        expected[plusManaAt] &= 0xC0;
        expected[plusHealthAt] &= 0xC0;
        // A nonzero absorbed figure stores back as its byte 0 with three 255s after it; a figure
        // of 0 shows as "0" and stores four zeros.
        if (expected[absorbedAt + 1] == 255 && expected[absorbedAt] != 255)
            for (int i = 1; i < 4; ++i)
                expected[absorbedAt + i] = 255;
        else
            for (int i = 0; i < 4; ++i)
                expected[absorbedAt + i] = 0;
        // A fresh view's box is clear, and nothing ticks it for other values.
        if (expected[identifiedAt] != 1)
            expected[identifiedAt] = 0;
        // Quality: 0..2 goes through its button, anything else stays, as no
        // button of a fresh view is checked.

        const QString difference = firstDifference(reloaded(record), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(FieldConversionsTest)
#include "tst_fieldconversions.moc"
