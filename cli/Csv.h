#pragma once

#include "base/EditorError.h"
#include "cli/Interruption.h"
#include "io/FileSystemCalls.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// Comma-separated text as spreadsheets write it and read it back (RFC 4180),
// in UTF-8. The reader takes what a spreadsheet saves in any locale; the
// writer gives what every spreadsheet reads without asking.

// A row of cells and the line of the file it begins on, counting from 1, so
// that a message about a cell can name the line an editor shows it on.
struct CsvRow
{
    qint64 line = 0;
    QStringList cells;
};

// A text that is no CSV, or none this reader takes. The message names the
// line and the column, the cell counted from 1 as a spreadsheet counts it
// ("line 7, column 3: a quoted cell is not closed"); line(), column() and
// reason() give the parts apart, for a message that names the file too.
class CsvSyntaxError : public EditorError
{
public:
    CsvSyntaxError(qint64 line, qint64 column, const QString &reason);
    // A fault of the row as a whole, or one whose reason names its cell.
    CsvSyntaxError(qint64 line, const QString &reason) : CsvSyntaxError(line, 0, reason) {}

    qint64 line() const { return m_line; }
    qint64 column() const { return m_column; }
    const QString &reason() const { return m_reason; }

private:
    qint64 m_line;
    qint64 m_column;
    QString m_reason;
};

// Where a reader's bytes come from, a piece at a time, so that a table is
// never held whole.
class CsvInput
{
public:
    virtual ~CsvInput() = default;
    // Replaces `piece` with the next bytes, or returns false at the end.
    // Throws an EditorError when they cannot be read.
    virtual bool next(QByteArray &piece) = 0;
};

// The bytes of a file, opened for reading only and without waiting for a
// pipe's writer, read 64 KiB at a time. Throws the editor's file messages.
std::unique_ptr<CsvInput> csvFileInput(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());

// The file opened so, as a descriptor; throws the editor's file messages.
int openTableFile(const QString &path, FileSystemCalls &calls);

// The bytes of the file open as `fd`, which it takes, from `start`, the
// first of them read already, then 64 KiB at a time. The interruption is
// asked before each piece and whenever a read that waits on a pipe or a
// terminal is interrupted by a signal.
std::unique_ptr<CsvInput> csvDescriptorInput(int fd, QByteArray start, FileSystemCalls &calls,
                                             Interruption interruption);

// The cell, or its start and "..." when it is long, for a message that names
// it: a table may hold a cell as long as a file.
QString cellExcerpt(QStringView cell);

// Reads rows one at a time, in time linear in the text and in memory that
// its limits bound, whatever the text. A byte-order mark at the start is
// passed over. The separator is the first ',', ';' or tab outside quotes on
// the header line (the first row), ',' when it has none, as a header of one
// cell has none. Lines end with LF, CR LF or CR. A cell is either unquoted,
// everything up to the next separator or line end, blanks kept, or in double
// quotes, with "" for a double quote and line breaks kept as they are. An
// empty line is no row, wherever it stands: the writer writes a row of one
// empty cell as "". Rows may differ in their number of cells: the reader
// leaves that to its caller, unless told to refuse cells past the header's.
class CsvReader
{
public:
    // A cell holds at most this many bytes of UTF-8, a row as many in all
    // and at most so many cells: more is no table of records.
    static constexpr qsizetype longestCell = 64 * 1024;
    static constexpr qsizetype longestRow = 1024 * 1024;
    static constexpr qsizetype mostCells = 1024;

    explicit CsvReader(QByteArray text);
    explicit CsvReader(std::unique_ptr<CsvInput> input);
    ~CsvReader();

    // Known once the header is read; ',' before.
    char separator() const { return m_separator ? m_separator : ','; }

    // From now on (from the row after the header) a row with more cells
    // than the header is refused as soon as its first cell too many begins.
    void limitRowsToHeader() { m_toHeader = true; }

    // The next row, or false at the end of the text. Throws CsvSyntaxError
    // for a double quote inside an unquoted cell, text after a closing quote,
    // a quoted cell that the text ends in, bytes that are not UTF-8, a NUL
    // byte, and a cell, a row or a number of cells past the limits; an
    // EditorError when the input cannot be read.
    bool readRow(CsvRow &row);

private:
    bool more();
    bool refill();
    void skipByteOrderMark();
    bool skipEmptyLines();
    enum class CellEnd { Separator, LineEnd, Text };
    CellEnd readCell(const CsvRow &row, qsizetype rowBytes);
    void readUnquoted(qsizetype column);
    void readQuoted(qsizetype column);
    void setSeparator(char separator);

    std::unique_ptr<CsvInput> m_input;
    QByteArray m_piece; // the bytes read and not yet taken, from m_at
    qsizetype m_at = 0;
    bool m_ended = false;
    qint64 m_line = 1;
    char m_separator = 0;   // none yet: the header decides
    bool m_stops[256] = {}; // the bytes that end an unquoted cell, or refuse it
    qsizetype m_headerCells = -1;
    bool m_toHeader = false;
    // The cell being read: its bytes, or where they stand in m_piece when
    // they are all there (m_cellIn >= 0), so that most cells are not copied.
    QByteArray m_cell;
    qsizetype m_cellIn = -1;
    qsizetype m_cellSize = 0;
};

// Every row of the text, the header first.
std::vector<CsvRow> readCsv(const QByteArray &text);

// Appends one row and its line end, "\n". A cell is quoted when it holds a
// double quote (written twice), a line break, a separator of any kind the
// reader looks for (so that a header line read back finds the same one), a
// blank or tab at either end (which spreadsheets trim from unquoted cells),
// or a byte-order mark at its start. A row of one empty cell is written as
// "" so that it is no empty line; so is a row of no cells, which the reader
// never gives. The separator is ',' or, for tab-separated text, '\t'.
void appendCsvRow(QByteArray &out, const QStringList &cells, char separator = ',');

// The same row cell by cell, for a writer that has its cells in pieces: the
// row is to have `cells` cells, each appended once, then end().
class CsvRowWriter
{
public:
    CsvRowWriter(QByteArray &out, qsizetype cells, char separator = ',');

    void append(QStringView cell);
    // A cell that is UTF-8 already.
    void appendUtf8(QByteArrayView cell);
    // A number in decimal.
    void appendNumber(qint64 number);
    void end();

private:
    void startCell();

    QByteArray &m_out;
    const qsizetype m_cells;
    const char m_separator;
    qsizetype m_written = 0;
    // Each cell on its own: half a character at the end of one must not
    // carry into the next.
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_encoded; // the cell being appended, in UTF-8
};
