#pragma once

#include "cli/NameSource.h"
#include "cli/WorkbookZip.h"
#include "lists/CodedLists.h"
#include "record/ItemRecord.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The table as an Office Open XML workbook, for spreadsheets: the header and
// rows of the CSV table, its cells as tableCell() reads them, in typed cells a
// spreadsheet keeps as they are. Names, File, Quality, Identified, the codes
// and Bytes are text cells in columns formatted as text ("@"), so that what a
// user types there later stays text too; the numbers are numbers. The header
// row is frozen and filtered. Each coded column offers its list's lines as a
// drop-down, a list validation over the hidden sheet "Lists", which lets any
// other text through: apply judges it. No cell gets the CSV's leading "'".
//
// Written as it goes, in memory that does not grow with the rows, into the
// file named; the caller puts it where it belongs. The library writes the
// workbook around the rows; the rows themselves, most of its bytes, are
// written here and deflated a piece at a time on several threads into a
// temporary file (in the system's temporary folder), which the workbook's
// sheet is joined from: the library deflates all on one thread, at a level
// it fixes, which took three times as long as the CSV table.
class XlsxTableWriter
{
public:
    // Throws an EditorError when the workbook cannot be begun.
    XlsxTableWriter(const QString &path, const Names *names);
    ~XlsxTableWriter();
    XlsxTableWriter(const XlsxTableWriter &) = delete;
    XlsxTableWriter &operator=(const XlsxTableWriter &) = delete;

    void appendRow(const QString &file, const ItemRecord &record);
    // Writes the workbook's file; throws an EditorError saying why it failed.
    void finish();

private:
    struct RowForm;

    void begin();
    void writeText(int column, QByteArray utf8);
    void beginCell(int column);
    void writeLists();
    void check(int error) const;

    const Names *m_names;
    QString m_path;
    QTemporaryFile m_frame; // the library's workbook, all but the rows
    std::unique_ptr<DeflatedPieces> m_rows;
    QByteArray m_piece;     // rows not yet handed to m_rows
    QByteArray m_rowNumber; // of the row being written, as the sheet counts
    QByteArray m_textStyle; // the text format's number in the workbook
    std::vector<QByteArray> m_columnLetters;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_table = nullptr;
    lxw_format *m_text = nullptr;
    lxw_format *m_header = nullptr;
    unsigned m_row = 0;                  // the last row written, 0 the header
    std::vector<int> m_widths;           // the longest cell of each column, in bytes
    std::vector<int> m_listRows;         // the lines each coded list offers on "Lists"
    PerListCode<QByteArray> m_codeCells; // each made when it is first asked for
    QByteArray m_scratch;                // a cell being made, kept for its room
};
