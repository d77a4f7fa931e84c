#include "cli/TableRows.h"

#include "cli/TableCells.h"
#include "cli/TableRefusals.h"

std::optional<std::vector<FieldChange>> RowReading::changes(const CsvRow &row, const ItemRecord &start,
                                                            bool newRecord, TableRefusals &refusals) const
{
    std::vector<FieldChange> changes;
    bool good = true;
    for (const auto &[column, field] : columns->fields) {
        const QString &given = row.cells[column];
        if (newRecord && given.isEmpty())
            continue;
        try {
            if (const auto change =
                    cellChange(*field, csv ? csv->cell(*field, given, start, names) : given, start, names, outOfRange))
                changes.push_back(*change);
        } catch (const EditorError &error) {
            refusals.add(row.line, field->name(), error);
            good = false;
        }
    }
    if (!good)
        return std::nullopt;
    return changes;
}
