#pragma once

#include "cli/FieldChange.h"
#include "cli/NameSource.h"
#include "lists/CodedLists.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"

#include <QString>
#include <QStringList>

#include <optional>

// A record as one row of a table, and a row's cells back as changes. The
// cells hold what `mgi show` shows, in forms a spreadsheet keeps: numbers in
// decimal, names with control characters as \xHH and a backslash as \\,
// Quality normal/magic/unique or empty when no button would be checked,
// Identified true/false, a code as the whole line its list shows or the bare
// code when no line has it.

// The header: the keys in the window's order.
QStringList tableKeys();

QString tableCell(const RecordField &field, const ItemRecord &record, const Names *names);

// Writes the table itself, straight into UTF-8: the header, then for each
// record what appendCsvRow() writes of the file, every tableCell() and the
// 800 upper-case digits of the record's bytes.
class TableRowWriter
{
public:
    TableRowWriter(const Names *names, char separator);

    void appendHeader(QByteArray &out) const;
    void appendRow(QByteArray &out, const QString &file, const ItemRecord &record);

private:
    struct RowForm;

    const Names *m_names;
    char m_separator;
    PerListCode<QByteArray> m_codeCells; // each made when it is first asked for
    QByteArray m_scratch; // a cell being made, kept for its room
};

// The change the cell asks of the record, or none when it says what the
// record shows. Read as `set` reads a value, and a coded cell also as the
// line it was written as (its code first) and a one-digit code as if it had
// its leading zero. Throws an EditorError saying why the cell is refused.
std::optional<FieldChange> cellChange(const RecordField &field, const QString &cell, const ItemRecord &record,
                                      const Names *names, OutOfRange outOfRange = OutOfRange::Refused);
