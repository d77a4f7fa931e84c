#pragma once

#include "base/EditorError.h"
#include "cli/Csv.h"
#include "cli/WorkbookParts.h"
#include "tests/fuzz/FuzzInput.h"

#include <QByteArray>
#include <QString>

// What every workbook reader must give of any file: rows in the order of
// their numbers, each within a sheet's rows and columns and a cell's length,
// none shorter than the header; or a refusal with a message, naming a row a
// sheet can have where it names one. The bounds are the harness's own, so
// that a reader holding what it unpacks passes the run's -malloc_limit_mb.
template <class Reader>
void checkWorkbookRows(const QByteArray &file)
{
    WorkbookLimits limits;
    limits.unpackedBytes = 64 << 20;
    qint64 line = 0;
    qsizetype headerCells = -1;
    try {
        Reader reader(file, limits);
        CsvRow row;
        while (reader.readRow(row)) {
            if (row.line <= line || row.line > 1048576)
                fuzzFailure("rows out of order or past a sheet's last", QString::number(row.line));
            if (row.cells.isEmpty() || row.cells.size() > 16384)
                fuzzFailure("a row of no cells, or of more than a sheet's columns", QString::number(row.line));
            if (headerCells < 0)
                headerCells = row.cells.size();
            if (row.cells.size() < headerCells)
                fuzzFailure("a row shorter than the header", QString::number(row.line));
            for (const QString &cell : row.cells)
                if (cell.size() > limits.cellChars)
                    fuzzFailure("a cell longer than a cell may be", QString::number(row.line));
            line = row.line;
        }
    } catch (const CsvSyntaxError &error) {
        if (error.line() < 1 || error.line() > 1048576)
            fuzzFailure("a refusal names a row no sheet has", error.message());
        if (error.reason().isEmpty())
            fuzzFailure("a refusal without a reason");
    } catch (const EditorError &error) {
        if (error.message().isEmpty())
            fuzzFailure("a refusal without a message");
    }
}
