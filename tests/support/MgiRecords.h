#pragma once

#include "record/RecordFields.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Records the mgi tests run the program over.

// The columns of a table: File, one a field, Bytes.
inline constexpr int tableColumns = 1 + fieldCount + 1;

// How many fields are codes: a JSON form's "codes" holds these, "fields" the others.
inline int codedFieldCount()
{
    int coded = 0;
    for (const RecordField &field : recordFields())
        coded += field.isCoded() ? 1 : 0;
    return coded;
}

// A column's letters in a spreadsheet: 1 is A, 27 is AA.
inline QString columnLetters(int column)
{
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

// A record whose codes all have lines in the default list: EquipPlace
// "03 Helmet", ItemClass "01 Magical", Graphic "0A Scimitar", Quality 1,
// Identified 1, its two names ended by their zeros.
QByteArray namedRecord();

// Records whose every byte a tool that writes a record out as text and back
// must keep: all 0, all 255, random ones, fraction bits with a Quality and
// an Identified byte no control shows, the absorbed amount in both of its
// forms and with odd upper bytes, names without a closing zero.
struct NamedBytes
{
    QString name;
    QByteArray bytes;
};
QList<NamedBytes> oddRecords();

// Two hundred records named as modders name things, many with names a
// spreadsheet reads as numbers, dates, booleans or formulas, and ten whose
// 800 digits are all decimal, each with the name of the file it is written
// as (some of them formulas too). Always the same ones: tests/data holds a
// table of them as spreadsheets saved it.
QList<NamedBytes> modderRecords();
