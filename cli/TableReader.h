#pragma once

#include "cli/Csv.h"

#include <QString>

#include <memory>

// The rows of a table `mgi apply` reads, whatever form it came in: a CSV or
// TSV text, or a workbook. Each row is a CsvRow whose line is the one an
// editor or a spreadsheet shows it on. A row that cannot be read throws a
// CsvSyntaxError naming its line; anything else about the file an
// EditorError.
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
};

// The table in the file: a workbook when the name ends in ".xlsx" (in any
// case), else CSV or TSV, read in pieces; "-" is the standard input, read as
// a CSV or TSV file is.
std::unique_ptr<TableReader> openTable(const QString &path);

bool isWorkbookName(const QString &path);
