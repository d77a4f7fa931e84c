#pragma once

#include "cli/Csv.h"
#include "cli/Interruption.h"

#include <QString>

#include <memory>

// The rows of a table `mgi apply` reads, whatever form it came in: a CSV or
// TSV text, or a workbook (.xlsx or .ods). Each row is a CsvRow whose line is
// the one an editor or a spreadsheet shows it on. A row that cannot be read
// throws a CsvSyntaxError naming its line; anything else about the file an
// EditorError; what the interruption throws passes through.
class TableReader
{
public:
    virtual ~TableReader() = default;

    // The next row, the header first; false at the end.
    virtual bool readRow(CsvRow &row) = 0;

    // Whether the cells came typed from a workbook. A text cell of a
    // workbook is what was typed, so nothing a CSV needs undone about a
    // cell (a spreadsheet's guess at a type, a guard against formulas)
    // applies to it.
    virtual bool isWorkbook() const = 0;

    // The sheet read, when it is not the one named "Table" (none is), so
    // that messages name it; empty for a sheet of that name and for a text.
    virtual QString otherSheet() const { return {}; }
};

// The table in the file, by what the file holds: a workbook (.xlsx, or
// .ods, LibreOffice's own) when it is a zip archive, else CSV or TSV, read
// in pieces; "-" is the standard input, read the same way. A file named
// .xlsx or .ods must be a workbook; an Excel 97 workbook, a text in UTF-16
// and any other file that holds no text are refused, saying what to save
// the table as. The interruption is asked as the table is read.
std::unique_ptr<TableReader> openTable(const QString &path, const Interruption &interruption = {});

bool isWorkbookName(const QString &path);

// What messages call the table read: its path, and the sheet when it is not
// the one named "Table" ("t.xlsx (sheet Items)").
QString tableShownAs(const QString &path, const TableReader &reader);
