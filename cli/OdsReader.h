#pragma once

#include "cli/TableReader.h"
#include "cli/WorkbookParts.h"

#include <QByteArray>

#include <memory>

// Whether the archive is an OpenDocument spreadsheet (.ods), by the type its
// "mimetype" member says. One of another kind (a text, a drawing) is refused:
// it holds no table.
bool isOpenDocument(ZipArchive &archive);

// The table of an OpenDocument spreadsheet (.ods, LibreOffice's own), read
// by the rules and within the bounds of the workbook reader (XlsxReader):
// the sheet named "Table" wherever it stands, else the first; each cell's
// value by the type the file gives it: a number its value (an integer in
// decimal), whatever it shows (a percent, a currency); a boolean "true" or
// "false"; a text its paragraphs joined by line breaks, its spaces and tabs
// as they stand, notes left out; a formula its saved value. Rows and cells
// repeated stand as often as they are repeated; rows keep their number in
// the sheet as their line, and rows with no value are left out. A data row
// has at least as many cells as the header.
//
// A date, a time or a duration, an error value and a formula with no value
// are refused with their row and column.
class OdsReader : public TableReader
{
public:
    explicit OdsReader(QByteArray file, const WorkbookLimits &limits = {});
    OdsReader(std::unique_ptr<ZipArchive> archive, const WorkbookLimits &limits = {});
    ~OdsReader() override;

    bool readRow(CsvRow &row) override;
    bool isWorkbook() const override { return true; }
    QString otherSheet() const override;

private:
    class Sheet;
    std::unique_ptr<Sheet> m_sheet;
};
