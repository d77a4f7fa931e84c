#pragma once

// For tests that link mgicli: what mgi's fast writers of a record stand for,
// made the general way, from the objects and cells the slower code builds.

#include "cli/Csv.h"
#include "cli/JsonLine.h"
#include "cli/NameSource.h"
#include "cli/ShownRecord.h"
#include "cli/SpreadsheetGuesses.h"
#include "cli/TableCells.h"
#include "record/ItemRecord.h"

#include <QJsonObject>

// The record's line of `mgi show --json`: QJsonDocument's bytes of the
// shown record.
inline QByteArray generalJsonLine(const QString &file, const ItemRecord &record, const Names *names)
{
    const ShownRecord shown = showRecord(record, names);
    return jsonLine(QJsonObject{{"file", file}, {"fields", shown.fields}, {"codes", shown.codes}});
}

// The record's row of `mgi table`: appendCsvRow() of the file, every
// cell as a CSV holds it and the 800 upper-case digits of the bytes.
inline QByteArray generalTableRow(const QString &file, const ItemRecord &record, const Names *names, char separator)
{
    QStringList cells{guardedCell(file)};
    for (const RecordField *field : fieldsInWindowOrder())
        cells << csvTableCell(*field, record, names);
    cells << QString::fromLatin1(fileBytesOf(record).toHex().toUpper());
    QByteArray row;
    appendCsvRow(row, cells, separator);
    return row;
}
