#pragma once

#include "cli/Csv.h"
#include "record/RecordFields.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class TableRefusals;

// What the header of a table `mgi apply` reads says its columns are, by
// their place in a row. Found by their header in any order and any case:
// File, Bytes and the keys of `mgi fields`. A column whose header begins
// with # is the user's notes and is passed over, and so is one of no header
// (an empty header cell, or cells past the header's last) as long as its
// cells are empty too; any other header is refused, naming the nearest key
// where one is near ("Prise: no such column; did you mean Price?").
struct TableColumns
{
    int file = -1;
    int bytes = -1;
    std::vector<std::pair<int, const RecordField *>> fields;
    std::vector<int> unnamed; // columns of no header, within the header's cells
    int headerCells = 0;
    // A row needs no cell past the last column of a key: notes and columns
    // of no header at the end may be left out.
    int cellsNeeded = 0;
};

// The header's columns; each header refused is added to `refusals` with
// the header's line.
TableColumns columnsOf(const CsvRow &header, TableRefusals &refusals);

// The key (File, Bytes, or a field's) that the name is most likely a slip
// of: one or two letters wrong, missing, added or swapped, or in another
// case; none when no key is that near.
std::optional<QString> nearestKey(const QString &name);

// Whether the row's cells of no header are all empty; the first that is not
// is refused ("column 47: ...") and the row with it.
bool unnamedCellsAreEmpty(const TableColumns &columns, const CsvRow &row, TableRefusals &refusals);
