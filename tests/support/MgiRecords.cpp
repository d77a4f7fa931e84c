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
