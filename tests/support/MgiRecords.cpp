#include "tests/support/MgiRecords.h"

#include "tests/support/ItemBytes.h"

QByteArray namedRecord()
{
    QByteArray bytes = patternBytes(400, 21);
    bytes = with(bytes, 89, QByteArray("Rusty dagger\0", 13));
    bytes = with(bytes, 153, QByteArray("Dagger of Dawn\0", 15));
    bytes[84] = 1;
    bytes[88] = 1;
    bytes[217] = 3;    // EquipPlace "03 Helmet"
    bytes[218] = 1;    // ItemClass "01 Magical"
    bytes[220] = 0x0A; // Graphic "0A Scimitar"
    bytes[360] = 5;
    bytes[361] = 5;
    bytes[248] = 7;
    bytes[252] = 0x14;
    bytes[245] = 1;
    bytes[246] = 2;
    bytes[320] = 3;
    return bytes;
}

QList<NamedBytes> oddRecords()
{
    QList<NamedBytes> records{{QStringLiteral("all 0"), QByteArray(400, '\0')},
                              {QStringLiteral("all 255"), QByteArray(400, '\xFF')}};
    for (quint32 seed : {1u, 2u, 3u})
        records.append({QStringLiteral("random %1").arg(seed), patternBytes(400, seed)});
    QByteArray odd = namedRecord();
    odd[312] = char(0x3F); // fraction bits set
    odd[316] = char(0x7F);
    odd[88] = 7; // Quality no button shows
    odd[84] = 2; // Identified the box cannot show
    records.append({QStringLiteral("fractions, Quality 7, Identified 2"), odd});
    records.append({QStringLiteral("absorbed as zeros"), with(namedRecord(), 324, QByteArray(4, '\0'))});
    records.append({QStringLiteral("absorbed as complement"), with(namedRecord(), 324, "\xF0\xFF\xFF\xFF")});
    records.append({QStringLiteral("absorbed, odd upper bytes"), with(namedRecord(), 324, "\xF0\xFF\x12\x34")});
    records.append({QStringLiteral("names without a zero"), with(namedRecord(), 89, QByteArray(311, 'n'))});
    return records;
}

namespace {

// What modders type, and what spreadsheets do with it.
const char *const modderNames[] = {
    // Numbers in forms a spreadsheet writes otherwise, or not at all.
    "007",
    "0042",
    "00",
    "0",
    "42",
    "1e5",
    "1E3",
    "1e-5",
    "1.5",
    "1,5",
    "0.5",
    "1,000",
    "-3",
    "+3",
    "3-",
    "12345678901234567",
    "123456789012345",
    "1234567890123456",
    "50%",
    "(5)",
    "$5",
    "£5",
    "1 1/2",
    // Dates and times.
    "3/4",
    "12/25",
    "2026-01-02",
    "1-2",
    "10-20",
    "Jan 3",
    "3 May",
    "2.5.2026",
    "12:30",
    "3 PM",
    "12:30:00",
    // Booleans, error values, blanks, apostrophes.
    "false",
    "TRUE",
    "Wahr",
    "#N/A",
    " x",
    "x ",
    "'quoted",
    "''twice",
    "'",
    "O'Brien's blade",
    // Formulas and what begins like one.
    "=1+1",
    "=A1",
    "=HYPERLINK(\"http://example.org\",\"y\")",
    "=SUM(A1:B2)",
    "@SUM(1+1)",
    "+1 Sword",
    "-Cursed-",
    "@home",
    "=",
    "+",
    "-",
    "@",
    "-1 Strength",
    "=cmd|' /C calc'!A0",
    // Names that come back as they went.
    "Rusty dagger",
    "Dagger of Dawn",
    "Sword 2",
    "Ring #1",
    "Sword+1",
    "Blade of May",
    "\xC3\x89p\xC3\xA9\x65",
    "Gro\xC3\x9Fschwert",
    "Axe, great",
    "Bow \"Hawk\"",
    "Staff; old",
    "Helm",
    "",
    "Shield (old)",
    "Hammer 3000",
    "Potion x2",
    "1A",
    "E5",
    "Dagger of the North",
    "Long sword",
    "Mace of 1000 cuts",
    "The 3rd blade",
    "Why?",
    "100% cotton",
    "Tab\\there",
    "Back\\slash",
};

// Names whose every byte has two decimal digits, for the records whose 800
// digits are all decimal.
const char *const decimalNames[] = {"Bad Hide", "Big Sea", "Shy Ape", "Pig Hat"};

// File names a spreadsheet would run or rewrite, for some of the rows.
const char *const modderFiles[] = {
    "=1+1.mgi",  "-dagger.mgi",           "+3.mgi",     "@home.mgi", "'quoted.mgi", "007.mgi", "1e5.mgi",
    "Jan 3.mgi", "=HYPERLINK(\"x\").mgi", "''twice.mgi"};

QByteArray nameBytes(const char *utf8)
{
    return QString::fromUtf8(utf8).toLatin1() + QByteArray(1, '\0');
}

} // namespace

QList<NamedBytes> modderRecords()
{
    constexpr int count = 200;
    constexpr int names = int(std::size(modderNames));
    constexpr int files = int(std::size(modderFiles));
    QList<NamedBytes> records;
    for (int i = 0; i < count; ++i) {
        QByteArray bytes = patternBytes(400, quint32(7000 + i));
        QByteArray unidName = nameBytes(modderNames[i % names]);
        QByteArray itemName = nameBytes(modderNames[(i * 7 + 3) % names]);
        if (i % 20 == 19) {
            for (char &byte : bytes)
                byte = char((uchar(byte) >> 4) % 10 << 4 | uchar(byte) % 10);
            unidName = nameBytes(decimalNames[i / 20 % std::size(decimalNames)]);
            itemName = nameBytes(decimalNames[(i / 20 + 1) % std::size(decimalNames)]);
        }
        bytes = with(with(bytes, 89, unidName), 153, itemName);
        const QString file = i % 13 == 5 && i / 13 < files ? QString::fromUtf8(modderFiles[i / 13])
                                                           : QStringLiteral("r%1.mgi").arg(i, 3, 10, QChar(u'0'));
        records.append({file, bytes});
    }
    return records;
}
