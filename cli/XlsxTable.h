#pragma once

#include "cli/NameSource.h"
#include "lists/CodedLists.h"
#include "record/ItemRecord.h"

#include <QByteArray>
#include <QString>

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
// Written as it goes, in memory that does not grow with the rows (each row
// goes to a temporary file of the library's, in the system's temporary
// folder), into the file named; the caller puts it where it belongs.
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

    void begin(const QString &path);
    void writeText(int column, QByteArray utf8);
    void writeLists();
    void check(int error) const;

    const Names *m_names;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_table = nullptr;
    lxw_format *m_text = nullptr;
    lxw_format *m_header = nullptr;
    unsigned m_row = 0;          // the last row written, 0 the header
    std::vector<int> m_widths;   // the longest cell of each column, in bytes
    std::vector<int> m_listRows; // the lines each coded list offers on "Lists"
    PerListCode<QByteArray> m_codeCells; // each made when it is first asked for
    QByteArray m_scratch;                // a cell being made, kept for its room
};
