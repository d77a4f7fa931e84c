/*
 * Turns a table's header row into column places, and checks each later row for text under no
 * header. columnsOf() trims each header cell and matches it, in any case, against File, Bytes and
 * the record fields. It skips # notes, remembers empty headers, and adds duplicates and unknown
 * names to the refusals with the header's line, asking nearestKey() for a suggestion. nearestKey()
 * lower-cases the name and compares it with every key by edit distance. unnamedCellsAreEmpty()
 * relies on the unnamed list and header width that columnsOf() filled in.
 */
#include "cli/TableColumns.h"

#include "cli/TableRefusals.h"
#include "lists/CodedLists.h"

#include <QHash>

#include <algorithm>

namespace {

const QString fileKey = QStringLiteral("File");
const QString bytesKey = QStringLiteral("Bytes");

// The optimal string alignment distance: letters changed, left out, put in,
// or two side by side swapped.
qsizetype distance(QStringView a, QStringView b)
{
    // d[i][j] is the distance between the first i letters of a and the first j of b. The table
    // holds (a.size()+1)×(b.size()+1) entries, which is why nearestKey() turns away names past 40
    // letters.
    std::vector<std::vector<qsizetype>> d(std::size_t(a.size() + 1), std::vector<qsizetype>(std::size_t(b.size() + 1)));
    for (qsizetype i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (qsizetype j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            // A swap of neighbours costs one step: for "ab" against "ba", the change path gives 2
            // but d[0][0]+1 gives 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[std::size_t(a.size())][std::size_t(b.size())];
}

bool isBlank(const QString &cell)
{
    return cell.trimmed().isEmpty();
}

} // namespace

std::optional<QString> nearestKey(const QString &name)
{
    // Past so many letters no key is a slip of it, and the distance would
    // take long to find.
    if (name.size() > 40)
        return std::nullopt;
    const QString folded = name.toLower();
    // One slip in a short name, two from eight letters on: "Notes" is no
    // slip of "Bytes".
    const qsizetype allowed = folded.size() < 8 ? 1 : 2;
    std::optional<QString> nearest;
    // Starting one past the allowed distance lets only keys within it win. The strict < keeps the
    // first key found on a tie, in the order File, then the fields in window order, then Bytes.
    // For example, "Prise" has 5 letters, so 1 slip is allowed, and "price" is 1 away, giving
    // Price.
    qsizetype best = allowed + 1;
    const auto consider = [&](const QString &key) {
        const qsizetype d = distance(folded, key.toLower());
        if (d < best) {
            best = d;
            nearest = key;
        }
    };
    consider(fileKey);
    for (const RecordField *field : fieldsInWindowOrder())
        consider(field->name());
    consider(bytesKey);
    return nearest;
}

TableColumns columnsOf(const CsvRow &header, TableRefusals &refusals)
{
    TableColumns columns;
    columns.headerCells = int(header.cells.size());
    QHash<QString, int> seen;
    for (int i = 0; i < header.cells.size(); ++i) {
        const QString name = header.cells[i].trimmed();
        if (name.isEmpty()) {
            columns.unnamed.push_back(i);
            continue;
        }
        // Notes go into neither `seen` nor `unnamed`, so two notes columns may share a header.
        if (name.startsWith(u'#'))
            continue;
        const QString folded = name.toLower();
        // The first column of a name is kept and every later one refused; this also holds for File
        // and Bytes.
        if (seen.contains(folded)) {
            refusals.add(header.line, cellExcerpt(name), QStringLiteral("the column is there twice"));
            continue;
        }
        seen.insert(folded, i);
        if (folded == u"file") {
            columns.file = i;
        } else if (folded == u"bytes") {
            columns.bytes = i;
        } else {
            const RecordField *field = nullptr;
            // The search does not stop at a match, so the last field whose lower-cased name
            // matches is the one used.
            for (const RecordField &candidate : recordFields())
                if (candidate.name().toLower() == folded)
                    field = &candidate;
            if (field) {
                columns.fields.push_back({i, field});
            } else if (const auto near = nearestKey(name)) {
                refusals.add(header.line, cellExcerpt(name),
                             QStringLiteral("no such column; did you mean %1?").arg(*near));
            } else {
                refusals.add(header.line, cellExcerpt(name),
                             QStringLiteral("no such column (see: mgi fields); begin its header with # to keep it "
                                            "as notes"));
            }
        }
    }
    // The columns are still returned; only the refusal marks the header as unusable.
    if (columns.file < 0)
        refusals.add(header.line, QString(), QStringLiteral("no File column"));
    // For example, with File at 0, Bytes at 2 and Price at 4, a row needs 5 cells. A missing Bytes
    // (-1) adds nothing past File.
    columns.cellsNeeded = 1 + std::max(columns.file, columns.bytes);
    for (const auto &[column, field] : columns.fields)
        columns.cellsNeeded = std::max(columns.cellsNeeded, column + 1);
    return columns;
}

bool unnamedCellsAreEmpty(const TableColumns &columns, const CsvRow &row, TableRefusals &refusals)
{
    const auto refuse = [&](qsizetype column) {
        refusals.add(row.line, QStringLiteral("column %1").arg(column + 1),
                     QStringLiteral("a cell in a column with no header: give the column a header (# for notes) or "
                                    "empty the cell"));
        return false;
    };
    // An unnamed column past a short row's end has no cell and counts as empty. A cell of only
    // blanks is empty too.
    for (const int column : columns.unnamed)
        if (column < row.cells.size() && !isBlank(row.cells[column]))
            return refuse(column);
    // Only the first non-empty cell is refused, then false ends the check for the row.
    for (qsizetype column = columns.headerCells; column < row.cells.size(); ++column)
        if (!isBlank(row.cells[column]))
            return refuse(column);
    return true;
}
