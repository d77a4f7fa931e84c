/*
 * Checks the single-byte character set that item names are read and stored in. Each byte from 1 to
 * 255 must map to one character and back through characterOfByte, byteOfCharacter, textOfBytes and
 * showName, and through the name kind's parse and storeEntry. Text holding U+0080..U+009F must map
 * to the bytes of those codes. Text the set cannot hold must make parse throw an EditorError
 * naming the first such character, while storedText and storeName write '?' for each one and
 * report which were replaced. Each record starts filled with 0xAB, so any byte a store does not
 * write still reads 0xAB.
 */
#include "base/EditorError.h"
#include "record/CharacterSet.h"
#include "record/FieldKinds.h"
#include "record/KindDescriptors.h"
#include "record/RecordFields.h"

#include <QTest>

namespace {

// Bytes 0x80 to 0x9F as Windows-1252 has them, written out here apart from
// the program's table; the five it leaves undefined are their own controls.
const char16_t upperHalfOfTheControls[] = u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
// The literal holds 32 characters, one for each byte 0x80..0x9F, plus its terminating zero.
static_assert(std::size(upperHalfOfTheControls) == 32 + 1);

constexpr bool undefined(int byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

QChar expectedCharacter(int byte)
{
    // Bytes outside 0x80..0x9F are expected to be the code point of the same value, so 0xE9 gives
    // U+00E9. Byte 0x85 takes the table entry at index 5.
    return byte >= 0x80 && byte <= 0x9F ? QChar(upperHalfOfTheControls[byte - 0x80]) : QChar(char16_t(byte));
}

QString hexRow(int code)
{
    // Pads to two upper-case hex digits for row names, so 10 gives "0A".
    return QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

const RecordField &itemName()
{
    return recordField(Field::ItemName);
}

ItemRecord filled(int byte)
{
    ItemRecord record;
    // Sets every byte of the record, so any byte a later store leaves alone can be recognised.
    record.fill(byte);
    return record;
}

QList<int> nameBytes(const ItemRecord &record, int count)
{
    QList<int> bytes;
    for (int i = 0; i < count; ++i)
        bytes << fileByteOf(record[itemName().offset + i]);
    return bytes;
}

QString parseMessage(const QString &value)
{
    try {
        // With OutOfRange::Refused, parse throws for text the set cannot hold. An empty return
        // therefore means the text was accepted.
        kindOf(itemName()).parse(value, OutOfRange::Refused);
    } catch (const EditorError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// Registering QList<int> lets it serve as a QTest data column.
Q_DECLARE_METATYPE(QList<int>)

class CharacterSetTest : public QObject
{
    Q_OBJECT

private slots:
    // Every byte but the zero is one character, read and stored as a name
    // box and mgi read and store it, and given to mgi it is taken.
    void everyByteIsOneCharacterBothWays_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QChar>("character");
        // Starts at 1 because the zero ends a name and is never one of its characters.
        for (int byte = 1; byte < 256; ++byte) {
            const QChar character = expectedCharacter(byte);
            // Only labels the row; the byte and the expected character are the data.
            const char *what = undefined(byte)                ? "undefined, its control"
                               : byte >= 0x80 && byte <= 0x9F ? "Windows-1252"
                                                              : "as Latin-1";
            QTest::addRow("%s: U+%04X, %s", qPrintable(hexRow(byte)), character.unicode(), what) << byte << character;
        }
    }

    void everyByteIsOneCharacterBothWays()
    {
        QFETCH(int, byte);
        QFETCH(QChar, character);
        QCOMPARE(characterOfByte(quint8(byte)), character);
        QCOMPARE(byteOfCharacter(character.unicode()), std::optional<quint8>(byte));
        QCOMPARE(textOfBytes(QByteArray(1, char(byte))), QString(character));

        // The byte is followed by a zero, so showName reads exactly one character.
        ItemRecord record = filled(0xAB);
        record[itemName().offset] = byte;
        record[itemName().offset + 1] = 0;
        QCOMPARE(showName(record, itemName().offset), QString(character));

        ItemRecord stored = filled(0xAB);
        // The name goes through the same parse and store path a typed entry takes.
        const FieldEntry entry = kindOf(itemName()).parse(QString(character), OutOfRange::Refused);
        kindOf(itemName()).storeEntry(entry, stored, itemName().offset);
        // Expects the byte, one terminating zero, and then the 0xAB filler, so the store writes
        // nothing past the terminator.
        QCOMPARE(nameBytes(stored, 3), (QList<int>{byte, 0, 0xAB}));
        // An empty replaced list means no '?' was needed for this character.
        QVERIFY(storedText(QString(character)).replaced.isEmpty());
    }

    // A name written when the record was read as Latin-1 (an older export, a
    // table) holds U+0080 to U+009F: each is still read as the byte of its code.
    void upperControlsAreReadAsTheirBytes_data()
    {
        QTest::addColumn<int>("code");
        for (int code = 0x80; code <= 0x9F; ++code)
            QTest::addRow("U+00%s", qPrintable(hexRow(code))) << code;
    }

    void upperControlsAreReadAsTheirBytes()
    {
        QFETCH(int, code);
        // A leading 'x' keeps the control code from being the whole name.
        const QString given = QString(u'x') + QChar(char16_t(code));
        QCOMPARE(parseMessage(given), QString());
        // storedText yields the bytes without a terminator, while storeName below also writes the
        // zero.
        QCOMPARE(storedText(given).bytes, QByteArray("x") + char(code));
        ItemRecord record = filled(0xAB);
        storeName(record, itemName().offset, given);
        QCOMPARE(nameBytes(record, 3), (QList<int>{'x', code, 0}));
        // Shown again in the set's own character: an export of it reads the same.
        QCOMPARE(showName(record, itemName().offset), QString(u'x') + expectedCharacter(code));
    }

    // What the set cannot hold: mgi refuses the text naming the first such
    // character; a store (the window's Save) writes '?' for each, and says which.
    void characterTheSetCannotHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("refusal");
        const QString takes = QStringLiteral("a name takes Windows-1252 characters other than the zero only, not ");
        QTest::newRow("U+0100 after A") << QString::fromUtf16(u"A\u0100B") << QList<int>{'A', '?', 'B', 0}
                                        << QString::fromUtf16(u"\u0100")
                                        << takes + QString::fromUtf16(u"'\u0100' (U+0100)");
        QTest::newRow("an arrow, twice, and a euro sign")
            << QString::fromUtf16(u"\u2192€\u2192") << QList<int>{'?', 0x80, '?', 0} << QString::fromUtf16(u"\u2192")
            << takes + QString::fromUtf16(u"'\u2192' (U+2192)");
        QTest::newRow("a character past U+FFFF is one '?'")
            << QString::fromUtf16(u"a\U0001F600b") << QList<int>{'a', '?', 'b', 0} << QString::fromUtf16(u"\U0001F600")
            << takes + QString::fromUtf16(u"'\U0001F600' (U+1F600)");
        // With a lone surrogate, the refusal gives only the code and not the character itself. The
        // record keeps its filler after the '?' and the zero.
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) << QList<int>{'?', 0, 0xAB, 0xAB}
                                          << QString(QChar(0xD800)) << takes + QStringLiteral("U+D800");
        QTest::newRow("a zero width space, not printed")
            << QString::fromUtf16(u"a\u200Bb") << QList<int>{'a', '?', 'b', 0} << QString::fromUtf16(u"\u200B")
            << takes + "U+200B";
        // The explicit length keeps the embedded zero. The refusal names U+0000 because it comes
        // first, yet the arrow after it is still stored as '?'.
        QTest::newRow("the zero before a character past the set")
            << QString::fromUtf16(u"a\u0000\u2192", 3) << QList<int>{'a', 0, '?', 0} << QString::fromUtf16(u"\u2192")
            << takes + "U+0000";
        // The character the set cannot hold comes first here, so the refusal names it. The zero is
        // written as is and followed by the terminator.
        QTest::newRow("a character past the set before the zero")
            << QString::fromUtf16(u"\u0100\u0000", 2) << QList<int>{'?', 0, 0, 0xAB} << QString::fromUtf16(u"\u0100")
            << takes + QString::fromUtf16(u"'\u0100' (U+0100)");
    }

    void characterTheSetCannotHold()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, bytes);
        QFETCH(QString, replaced);
        QFETCH(QString, refusal);
        QCOMPARE(parseMessage(text), refusal);
        const StoredText stored = storedText(text);
        QCOMPARE(stored.replaced, replaced);
        ItemRecord record = filled(0xAB);
        storeName(record, itemName().offset, text);
        QCOMPARE(nameBytes(record, int(bytes.size())), bytes);
        QList<int> storedBytes;
        // Each byte is cast through quint8 so that bytes above 0x7F compare as 128..255 rather
        // than as negative chars.
        for (const char byte : stored.bytes)
            storedBytes << quint8(byte);
        // storedText carries no filler, so it is compared only with the leading part of the
        // expected record bytes.
        QCOMPARE(storedBytes, bytes.first(storedBytes.size()));
    }
};

// The tests need no application object.
QTEST_APPLESS_MAIN(CharacterSetTest)
#include "tst_characterset.moc"
