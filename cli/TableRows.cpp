/*
 * Turns the cells of a table row into changes of a record, and gathers what the new records of a
 * table took so that one note can say it. RowReading::changes runs each field's cell through
 * cellChange(), after the CSV's own cell reading when there is one. It goes on past a refused
 * cell, so that every refused cell of the row is added to the refusals. NewRecords::add is called
 * once for each row that makes a new record, and note() then phrases the count, the first lines
 * and the fields with listed().
 */
#include "cli/TableRows.h"

#include "cli/TableCells.h"
#include "cli/TableRefusals.h"
#include "lists/CodedLists.h"

std::optional<std::vector<FieldChange>> RowReading::changes(const CsvRow &row, const ItemRecord &start, bool newRecord,
                                                            TableRefusals &refusals) const
{
    std::vector<FieldChange> changes;
    bool good = true;
    for (const auto &[column, field] : columns->fields) {
        const QString &given = row.cells[column];
        // A new record starts from zeros, so an empty cell of its row asks nothing and is not
        // judged at all.
        if (newRecord && given.isEmpty())
            continue;
        try {
            if (const auto change =
                    cellChange(*field, csv ? csv->cell(*field, given, start, names) : given, start, names, outOfRange))
                changes.push_back(*change);
        } catch (const EditorError &error) {
            // The loop goes on after a refusal, so that one pass reports every refused cell of the
            // row, not just the first.
            refusals.add(row.line, field->name(), error);
            good = false;
        }
    }
    // One refused cell drops the whole row: a part of its changes is never given.
    if (!good)
        return std::nullopt;
    return changes;
}

void NewRecords::add(const CsvRow &row, const TableColumns &columns)
{
    if (++m_count <= linesSaid)
        m_lines += row.line;
    // A field is taken when any new row sets it, so the set holds the fields of all the rows
    // together.
    for (const auto &[column, field] : columns.fields)
        if (!row.cells[column].isEmpty())
            m_taken.insert(field);
}

std::optional<QString> NewRecords::note() const
{
    if (m_count == 0)
        return std::nullopt;
    QStringList lines;
    for (const qint64 line : m_lines)
        lines += QString::number(line);
    if (m_count > linesSaid)
        lines += QStringLiteral("%1 more").arg(countText(m_count - linesSaid));
    QStringList taken;
    // The fields are named in the window's order, not in the order the rows set them.
    for (const RecordField *field : fieldsInWindowOrder())
        if (m_taken.count(field))
            taken += field->name();
    const QString records =
        m_count == 1 ? QStringLiteral("the new record of line %1").arg(lines.constFirst())
                     : QStringLiteral("the %1 new records (lines %2)").arg(countText(m_count), listed(lines));
    if (taken.isEmpty())
        return records + (m_count == 1 ? QStringLiteral(" sets") : QStringLiteral(" set"))
               + QStringLiteral(" no field: every field is 0");
    return records + (m_count == 1 ? QStringLiteral(" takes ") : QStringLiteral(" take ")) + listed(taken)
           + QStringLiteral("; every other field is 0");
}

QString listed(const QStringList &names)
{
    // No names give an empty text and one name gives itself, with no "and".
    if (names.size() < 2)
        return names.join(QString());
    // For A, B and C: "A, B" is joined first, then " and C" is appended.
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}
