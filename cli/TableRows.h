#pragma once

#include "cli/Csv.h"
#include "cli/FieldChange.h"
#include "cli/NameSource.h"
#include "cli/TableColumns.h"
#include "record/ItemRecord.h"

#include <optional>
#include <vector>

class CsvCellReading;
class TableRefusals;

// How `mgi apply` reads the cells of a row into changes of the record the
// row starts from: each field's cell as cellChange() judges it, a CSV's
// first through its CsvCellReading.
struct RowReading
{
    const TableColumns *columns = nullptr;
    const Names *names = nullptr;
    const CsvCellReading *csv = nullptr; // none for a workbook
    OutOfRange outOfRange = OutOfRange::Refused;

    // The changes the row asks of `start`, or none when a cell is refused:
    // every refused cell is added to `refusals`. The row of a new record
    // (which starts from zeros) needs only the cells it sets: an empty one
    // sets nothing.
    std::optional<std::vector<FieldChange>> changes(const CsvRow &row, const ItemRecord &start, bool newRecord,
                                                    TableRefusals &refusals) const;
};
