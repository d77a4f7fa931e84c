#pragma once

#include "cli/TableReader.h"

#include <QByteArray>
#include <QString>

#include <memory>

// How much a workbook may make the reader unpack and hold. A file that goes
// past any of them is refused with a message: none of them is near what a
// table of mgi's comes to, and together they keep a hostile file from
// filling memory or holding the reader for long. The sheet is read as it is
// unpacked and never held whole; only the table of shared strings is kept.
struct WorkbookLimits
{
    qint64 fileBytes = qint64(1) << 30;     // the workbook's file
    qint64 parts = 10000;                   // members of its zip archive
    qint64 unpackedBytes = qint64(1) << 30; // what all of them inflate to
    qint64 strings = qint64(1) << 22;       // shared strings
    qint64 stringChars = qint64(1) << 27;   // their characters, together
    qsizetype cellChars = 1 << 16;          // a cell's text, as a CSV cell's
    qsizetype rowChars = 1 << 22;           // a row's cells, together
    int depth = 64;                         // elements within elements
};

// The bytes of a workbook's file, as any file of a table is opened (without
// waiting for a pipe); past the limit it is refused.
QByteArray readWorkbookFile(const QString &path, qint64 limit = WorkbookLimits().fileBytes);

// The first sheet of an Office Open XML workbook (.xlsx), as spreadsheets
// save one, as rows of text cells: the first sheet is the first the
// workbook lists, found through its relationship, whatever its name or part.
// Shared and inline strings (rich text runs joined, phonetic hints left out)
// are their text; a number is its value, an integer in decimal however it
// is stored ("12345", "12345.0", "1.2345E4"), any other as the workbook
// holds it; a boolean "true" or "false"; a formula its saved value. Columns
// come from the cells' references, so a missing cell is an empty one; rows
// keep their number as their line, and rows with no value in any cell are
// left out. A data row has at least as many cells as the header.
//
// An error value, a date cell, or a formula with no value saved is refused
// with its row and column: no text of it stands for what the cell shows.
class XlsxReader : public TableReader
{
public:
    explicit XlsxReader(QByteArray file, const WorkbookLimits &limits = {});
    ~XlsxReader() override;

    bool readRow(CsvRow &row) override;
    bool isWorkbook() const override { return true; }

private:
    class Sheet;
    std::unique_ptr<Sheet> m_sheet;
};
