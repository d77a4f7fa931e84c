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

// A coded field's cell: the line its list shows for the code, escaped as a
// name is, or the bare code when no line has it.
QString codeCell(const CodedList &list, quint8 code, const QString *line);

// The Bytes cell: all 400 bytes as 800 upper-case hexadecimal digits.
void appendBytesCell(QByteArray &out, const ItemRecord &record);
// The cell as the CSV and TSV tables hold it: tableCell(), a name as
// guardedCell() guards it from a spreadsheet.
QString csvTableCell(const RecordField &field, const ItemRecord &record, const Names *names);

// Writes the table itself, straight into UTF-8: the header, then for each
// record what appendCsvRow() writes of the file (guardedCell()), every
// csvTableCell() and the 800 upper-case digits of the record's bytes.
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
    QByteArray m_scratch;                // a cell being made, kept for its room
};

// A cell of a CSV or TSV table as cellChange() is to judge it: a name or the
// File with one leading ' off (guardedCell() undone). Refused, with an
// EditorError that says what to do:
// - a name or code cell that differs from what the row starts from and that
//   is a text misread in another character set (textBeforeMisreading()),
//   and a File so misread that names no file (a MisreadCellError); a name
//   not when names are taken as given;
// - a changed name where the name it had is one a spreadsheet may have read
//   as something else, unless names are taken as given;
// - a File that names no file with its ' off, but one with it.
// File is read against `base`. A workbook's cells need none of it.
class CsvCellReading
{
public:
    CsvCellReading(bool namesAsGiven, QString base) : m_namesAsGiven(namesAsGiven), m_base(std::move(base)) {}

    QString file(const QString &cell) const;
    QString cell(const RecordField &field, const QString &cell, const ItemRecord &start, const Names *names) const;

private:
    bool m_namesAsGiven;
    QString m_base;
};

// The message for a Bytes cell that holds no 800 hexadecimal digits.
QString bytesCellProblem(const QString &cell);

// The change the cell asks of the record, or none when it says what the
// record shows. Read as `set` reads a value, and a coded cell also as the
// line it was written as (its code first) and a one-digit code as if it had
// its leading zero. Throws an EditorError saying why the cell is refused.
std::optional<FieldChange> cellChange(const RecordField &field, const QString &cell, const ItemRecord &record,
                                      const Names *names, OutOfRange outOfRange = OutOfRange::Refused);
