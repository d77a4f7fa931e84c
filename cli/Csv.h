#pragma once

#include "base/EditorError.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QStringView>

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

// A text that is no CSV. The message names the line ("line 7: a quoted cell
// is not closed"); line() and reason() give the two parts apart, for a
// message that names the file too.
class CsvSyntaxError : public EditorError
{
public:
    CsvSyntaxError(qint64 line, const QString &reason);

    qint64 line() const { return m_line; }
    const QString &reason() const { return m_reason; }

private:
    qint64 m_line;
    QString m_reason;
};

// Reads the rows of a whole file one at a time, so that a table need not be
// held twice. A byte-order mark at the start is passed over. The separator is
// the first ',', ';' or tab outside quotes on the header line (the first
// row), ',' when it has none, as a header of one cell has none. Lines end
// with LF, CR LF or CR. A cell is either unquoted, everything up to the next
// separator or line end, blanks kept, or in double quotes, with "" for a
// double quote and line breaks kept as they are. Empty lines at the end of
// the file are no rows; any other line is a row of at least one cell. Rows
// may differ in their number of cells: the reader leaves that to its caller.
class CsvReader
{
public:
    explicit CsvReader(QByteArray text);

    char separator() const { return m_separator; }

    // The next row, or false at the end of the text. Throws CsvSyntaxError
    // for a double quote inside an unquoted cell, text after a closing quote,
    // a quoted cell that the text ends in, or bytes that are not UTF-8.
    bool readRow(CsvRow &row);

private:
    QByteArray m_text;
    qsizetype m_at = 0;
    qint64 m_line = 1;
    char m_separator = ',';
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
