#pragma once

#include "cli/Csv.h"
#include "cli/FieldChange.h"
#include "cli/NameSource.h"
#include "cli/TableColumns.h"
#include "record/ItemRecord.h"

#include <QList>

#include <optional>
#include <set>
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

// The rows that make new records of zeros and the cells they set, so that
// a table says once what its new records took from it: "the 3 new records
// (lines 2, 5 and 9) take ItemName and Price; every other field is 0".
class NewRecords
{
public:
    static constexpr int linesSaid = 3;

    void add(const CsvRow &row, const TableColumns &columns);
    // None when the table makes no new record of zeros.
    std::optional<QString> note() const;

private:
    qint64 m_count = 0;
    QList<qint64> m_lines; // the first few
    std::set<const RecordField *> m_taken;
};

// "A", "A and B", "A, B and C".
QString listed(const QStringList &names);
