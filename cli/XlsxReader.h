#pragma once

#include "cli/TableReader.h"
#include "cli/WorkbookParts.h"

#include <QByteArray>

#include <memory>

// The table of an Office Open XML workbook (.xlsx), as spreadsheets save
// one, as rows of text cells: the sheet named "Table" wherever it stands,
// else the first the workbook lists, found through its relationship,
// whatever its part. Shared and inline strings (rich text runs joined,
// phonetic hints left out) are their text; a number is its value, an integer
// in decimal however it is stored ("12345", "12345.0", "1.2345E4"), any other
// as the workbook holds it, whatever its format shows of it (a currency, a
// percent, thousands); a boolean "true" or "false"; a formula its saved
// value. Columns come from the cells' references, so a missing cell is an
// empty one; rows keep their number as their line, and rows with no value in
// any cell are left out. A data row has at least as many cells as the header.
//
// An error value, a formula with no value saved, and a number its format
// shows as a date, a time or a duration (by the styles: the built-in date
// and time formats, and any format of the workbook's own with a part of a
// date or a time) are refused with their row and column: no text of them
// stands for what the cell shows.
class XlsxReader : public TableReader
{
public:
    explicit XlsxReader(QByteArray file, const WorkbookLimits &limits = {});
    XlsxReader(std::unique_ptr<ZipArchive> archive, const WorkbookLimits &limits = {});
    ~XlsxReader() override;

    bool readRow(CsvRow &row) override;
    bool isWorkbook() const override { return true; }
    QString otherSheet() const override;

private:
    class Sheet;
    std::unique_ptr<Sheet> m_sheet;
};
