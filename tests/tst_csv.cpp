/*
 * Tests the CSV writer appendCsvRow and the reader CsvReader. The writer tests check the exact
 * bytes written and that the reader gives the same rows back. The reader tests cover line ends,
 * byte-order marks, the separator chosen from the header line, the line each row begins on, syntax
 * errors with line, column and reason, limits on cell size, row size and cell count, an optional
 * limit to the header's width, endless input, and files read through csvFileInput. Input comes as
 * a whole QByteArray, as fixed-size pieces from PiecesInput, or as endless bytes from
 * EndlessInput. readAll drains readRow until it returns false. Errors arrive as CsvSyntaxError or,
 * through messageOf, as text.
 */
#include "cli/Csv.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempWorkingDir.h"

#include <QTest>

#include <cerrno>
#include <functional>

using Rows = QList<QStringList>;

namespace {

// A text with zero bytes in it, all of it but the literal's closing zero.
template <std::size_t size>
QByteArray withZeros(const char (&text)[size])
{
    // The length is given explicitly, so zeros inside the literal are kept. For example, "h,\0\n"
    // is a char[5] and gives 4 bytes.
    return QByteArray(text, qsizetype(size - 1));
}

// Joins the rows as appendCsvRow writes them, each followed by its own line end.
QByteArray written(const Rows &rows, char separator)
{
    QByteArray text;
    for (const QStringList &cells : rows)
        appendCsvRow(text, cells, separator);
    return text;
}

Rows cellsOf(const std::vector<CsvRow> &rows)
{
    Rows cells;
    for (const CsvRow &row : rows)
        cells << row.cells;
    return cells;
}

QList<qint64> linesOf(const std::vector<CsvRow> &rows)
{
    QList<qint64> lines;
    for (const CsvRow &row : rows)
        lines << row.line;
    return lines;
}

// The text given a few bytes at a time, so that every place where a piece
// can end is tried.
class PiecesInput : public CsvInput
{
public:
    // pieceSize must be positive, or next would never advance.
    PiecesInput(QByteArray text, qsizetype pieceSize) : m_text(std::move(text)), m_pieceSize(pieceSize) {}
    bool next(QByteArray &piece) override
    {
        if (m_at >= m_text.size())
            return false;
        // The last piece may be shorter. For example, 5 bytes in pieces of 2 come as "ab", "cd",
        // "e", and then next returns false.
        piece = m_text.mid(m_at, m_pieceSize);
        m_at += piece.size();
        return true;
    }

private:
    QByteArray m_text;
    qsizetype m_pieceSize;
    qsizetype m_at = 0;
};

// Bytes without end, as a device gives them, made as they are asked for:
// a reader that held what it read would fill the memory of the machine.
class EndlessInput : public CsvInput
{
public:
    EndlessInput(QByteArray start, char byte) : m_start(std::move(start)), m_byte(byte) {}
    // Never returns false. The start is given once, followed by 64 KiB pieces of one byte for as
    // long as the reader asks.
    bool next(QByteArray &piece) override
    {
        if (!m_start.isEmpty()) {
            // The exchange empties m_start, so the start is given only once.
            piece = std::exchange(m_start, QByteArray());
        } else {
            piece = QByteArray(64 * 1024, m_byte);
            // Only the generated bytes are counted, not the start.
            given += piece.size();
        }
        return true;
    }
    qint64 given = 0; // bytes after the start

private:
    QByteArray m_start;
    char m_byte;
};

// One CsvRow is refilled on each call and copied into the vector. An error thrown by readRow
// passes straight through.
std::vector<CsvRow> readAll(CsvReader &reader)
{
    std::vector<CsvRow> rows;
    CsvRow row;
    while (reader.readRow(row))
        rows.push_back(row);
    return rows;
}

// The separator as the reader finds it on the header line.
char separatorOf(const QByteArray &text)
{
    // Reads only the header line, which is where the separator is chosen.
    CsvReader reader(text);
    CsvRow header;
    reader.readRow(header);
    return reader.separator();
}

} // namespace

class CsvTest : public QObject
{
    Q_OBJECT

private slots:
    // What the writer quotes, to the byte.
    void writesRows_data()
    {
        QTest::addColumn<QStringList>("cells");
        // The separator is passed to the writer; the reader never sees it here.
        QTest::addColumn<char>("separator");
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("plain cells stay unquoted")
            << QStringList{"File", "0A Scimitar", "12"} << ',' << QByteArray("File,0A Scimitar,12\n");
        QTest::newRow("empty cells between others") << QStringList{"a", "", ""} << ',' << QByteArray("a,,\n");
        QTest::newRow("a comma is quoted")
            << QStringList{"Blade, long", "x"} << ',' << QByteArray("\"Blade, long\",x\n");
        QTest::newRow("a double quote is doubled")
            << QStringList{"the \"Red\" one"} << ',' << QByteArray("\"the \"\"Red\"\" one\"\n");
        QTest::newRow("line breaks are kept inside quotes")
            << QStringList{"a\nb", "c\r\nd", "e\rf"} << ',' << QByteArray("\"a\nb\",\"c\r\nd\",\"e\rf\"\n");
        QTest::newRow("blanks at either end are quoted")
            << QStringList{" a", "b ", "\tc", "d e"} << ',' << QByteArray("\" a\",\"b \",\"\tc\",d e\n");
        QTest::newRow("the other separators are quoted too")
            << QStringList{"a;b", "c\td"} << ',' << QByteArray("\"a;b\",\"c\td\"\n");
        QTest::newRow("tab-separated: the tab separates, a comma is quoted")
            << QStringList{"a", "b,c", "d e"} << '\t' << QByteArray("a\t\"b,c\"\td e\n");
        // Latin-1 text is written as UTF-8. For example, é (E9) becomes C3 A9.
        QTest::newRow("Latin-1 text as UTF-8")
            << QStringList{QString::fromLatin1("R\xe9union \xb5")} << ',' << QByteArray("R\xc3\xa9union \xc2\xb5\n");
        // A single empty cell is written as "", because the reader skips empty lines and would
        // otherwise lose the row.
        QTest::newRow("one empty cell is no empty line") << QStringList{""} << ',' << QByteArray("\"\"\n");
        // Quoted so that the character is not taken for a byte-order mark when it begins the text.
        // The reader drops the mark only there.
        QTest::newRow("a byte-order mark at a cell's start is quoted")
            << QStringList{QString(QChar(0xFEFF)) + "x"} << ',' << QByteArray("\"\xEF\xBB\xBFx\"\n");
        // Half a character past U+FFFF, as a file name may hold, is no
        // character: it is written as the replacement character in its own
        // cell, and the next cell is written as it is.
        QTest::newRow("half a character stays in its cell")
            << QStringList{QStringLiteral("a") + QChar(char16_t(0xD800)), "12"} << ','
            << QByteArray("a\xEF\xBF\xBD,12\n");
    }

    void writesRows()
    {
        QFETCH(QStringList, cells);
        QFETCH(char, separator);
        QFETCH(QByteArray, text);
        QByteArray out;
        appendCsvRow(out, cells, separator);
        QCOMPARE(out, text);
    }

    // Whatever the writer writes, the reader gives back cell for cell.
    void readsWhatItWrites_data()
    {
        QTest::addColumn<Rows>("rows");
        const QString latin1 = QString::fromLatin1("\xc6gir's \xab"
                                                   "axe\xbb \xff\\x01\\\\");
        const Rows awkward = {
            {"File", "ItemName", "Price", "Bytes"},
            {"a.mgi", "the \"Red\" Blade", "12", "00ff"},
            {"b c.mgi", "one, two; three\tfour", "", ""},
            {"\"quoted\"", "line\nbreak", "cr\r\nlf", " blanks "},
            {"", "", "", ""},
            {latin1, "\xe2\x82\xac", QString(QChar(0xFEFF)), "\""},
        };
        // Each data row is registered once for each separator's name.
        for (const char separator : {',', '\t'}) {
            const QString form = separator == ',' ? "comma" : "tab";
            QTest::addRow("%s: awkward cells", qPrintable(form)) << awkward;
            QTest::addRow("%s: one empty cell, then one, last", qPrintable(form)) << Rows{{""}, {"x"}, {""}};
            // This header cell holds all three separators but is quoted. The reader therefore sees
            // one cell and no separator on the header line.
            QTest::addRow("%s: a header of one cell with a separator", qPrintable(form)) << Rows{{"a;b,c\td"}, {"e"}};
        }
    }

    void readsWhatItWrites()
    {
        QFETCH(Rows, rows);
        for (const char separator : {',', '\t'}) {
            const QByteArray text = written(rows, separator);
            std::vector<CsvRow> read;
            // messageOf turns a thrown error into its message. An empty string means nothing was
            // thrown.
            const QString error = messageOf([&] { read = readCsv(text); });
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(cellsOf(read), rows);
            // A header of one cell shows no separator: the rows read the same.
            if (rows.first().size() > 1)
                QCOMPARE(separatorOf(text), separator);
        }
    }

    // What spreadsheets and editors write, and the line each row begins on.
    void readsRows_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("separator");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<qint64>>("lines");

        // The same two rows are expected from each line-end and separator form below.
        const Rows plain = {{"File", "Price"}, {"a.mgi", "12"}};
        QTest::newRow("LF") << QByteArray("File,Price\na.mgi,12\n") << ',' << plain << QList<qint64>{1, 2};
        QTest::newRow("no line end at the end")
            << QByteArray("File,Price\na.mgi,12") << ',' << plain << QList<qint64>{1, 2};
        QTest::newRow("CR LF") << QByteArray("File,Price\r\na.mgi,12\r\n") << ',' << plain << QList<qint64>{1, 2};
        // A CR on its own also ends a line.
        QTest::newRow("CR alone") << QByteArray("File,Price\ra.mgi,12\r") << ',' << plain << QList<qint64>{1, 2};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "File,Price\r\na.mgi,12\r\n")
                                         << ',' << plain << QList<qint64>{1, 2};
        QTest::newRow("semicolons, as a spreadsheet in many locales saves")
            << QByteArray("File;Price\na.mgi;12\n") << ';' << plain << QList<qint64>{1, 2};
        QTest::newRow("tabs") << QByteArray("File\tPrice\na.mgi\t12\n") << '\t' << plain << QList<qint64>{1, 2};
        // The semicolon comes before the comma on the header line, so it is chosen, and later
        // commas are plain text.
        QTest::newRow("the first separator on the header line decides")
            << QByteArray("File;Price,x\na.mgi;12,y\n") << ';' << Rows{{"File", "Price,x"}, {"a.mgi", "12,y"}}
            << QList<qint64>{1, 2};
        QTest::newRow("separators inside quotes on the header line do not count")
            << QByteArray("\"a,b\";c\nd;e\n") << ';' << Rows{{"a,b", "c"}, {"d", "e"}} << QList<qint64>{1, 2};
        QTest::newRow("a header with no separator: comma")
            << QByteArray("File\na,b\n") << ',' << Rows{{"File"}, {"a", "b"}} << QList<qint64>{1, 2};
        QTest::newRow("quoted and unquoted cells mixed")
            << QByteArray("\"File\",Price,\"\"\n\"a \"\"b\"\"\",,\"c\"\n") << ','
            << Rows{{"File", "Price", ""}, {"a \"b\"", "", "c"}} << QList<qint64>{1, 2};
        QTest::newRow("blanks in unquoted cells are kept")
            << QByteArray(" a , b\n") << ',' << Rows{{" a ", " b"}} << QList<qint64>{1};
        QTest::newRow("line breaks inside quotes move the next row's line")
            << QByteArray("h,i\n\"one\ntwo\",\"x\r\n\r\ny\"\nlast,z\n") << ','
            << Rows{{"h", "i"}, {"one\ntwo", "x\r\n\r\ny"}, {"last", "z"}} << QList<qint64>{1, 2, 6};
        // Lines: 1 "h", 2 empty, 3 "x", 4 empty after \r\n, 5 empty after a lone \r, 6 "y".
        QTest::newRow("an empty line inside is no row")
            << QByteArray("h\n\nx\r\n\r\n\ry\n") << ',' << Rows{{"h"}, {"x"}, {"y"}} << QList<qint64>{1, 3, 6};
        QTest::newRow("empty lines before the header")
            << QByteArray("\r\n\nh,i\n") << ',' << Rows{{"h", "i"}} << QList<qint64>{3};
        QTest::newRow("empty lines at the end are no rows")
            << QByteArray("h\nx\n\n\r\n\n") << ',' << Rows{{"h"}, {"x"}} << QList<qint64>{1, 2};
        QTest::newRow("rows of other lengths are left to the caller")
            << QByteArray("a,b,c\nd\ne,f,g,h\n") << ',' << Rows{{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}}
            << QList<qint64>{1, 2, 3};
        // Empty input gives no rows, and the separator stays the comma.
        QTest::newRow("nothing") << QByteArray() << ',' << Rows{} << QList<qint64>{};
        QTest::newRow("a byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << ',' << Rows{} << QList<qint64>{};
        QTest::newRow("a mark later on is text")
            << QByteArray("a\n\xEF\xBB\xBF"
                          "b\n")
            << ',' << Rows{{"a"}, {QString(QChar(0xFEFF)) + "b"}} << QList<qint64>{1, 2};
    }

    void readsRows()
    {
        QFETCH(QByteArray, text);
        QFETCH(char, separator);
        QFETCH(Rows, rows);
        QFETCH(QList<qint64>, lines);
        // Whole, and in pieces of one, two and three bytes: a cell, a line
        // end, a doubled quote or a byte-order mark split between pieces
        // reads as it does whole.
        for (const qsizetype pieceSize : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3)}) {
            CsvReader reader =
                pieceSize == 0 ? CsvReader(text) : CsvReader(std::make_unique<PiecesInput>(text, pieceSize));
            std::vector<CsvRow> read;
            const QString error = messageOf([&] { read = readAll(reader); });
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(reader.separator(), separator);
            QCOMPARE(cellsOf(read), rows);
            QCOMPARE(linesOf(read), lines);
        }
    }

    void refusesBrokenText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<qint64>("column");
        QTest::addColumn<QString>("reason");

        const QString notClosed = "a quoted cell is not closed";
        const QString strayQuote = "a double quote in a cell that does not begin with one";
        const QString afterQuote = "a quoted cell goes on after its closing quote";
        const QString notUtf8 = "the text is not UTF-8";
        const QString nul = "a NUL byte is no text";
        // The column counts cells from 1, not characters. The stray quote lies in the second cell,
        // b"c.
        QTest::newRow("a quote inside an unquoted cell")
            << QByteArray("h,i\na,b\"c\n") << qint64(2) << qint64(2) << strayQuote;
        QTest::newRow("a blank before a quote")
            << QByteArray("h,i\na, \"b\"\n") << qint64(2) << qint64(2) << strayQuote;
        QTest::newRow("text after the closing quote")
            << QByteArray("h\n\"a\"b\n") << qint64(2) << qint64(1) << afterQuote;
        QTest::newRow("not closed: the line it opens on")
            << QByteArray("h\nx\n\"a\nb\nc\n") << qint64(3) << qint64(1) << notClosed;
        // After the opening quote and a, the pair "" is read as a quote inside the cell, so
        // nothing closes it.
        QTest::newRow("not closed: a doubled quote closes nothing")
            << QByteArray("h\n\"a\"\"\n") << qint64(2) << qint64(1) << notClosed;
        QTest::newRow("not closed on the header line") << QByteArray("\"h,i\n") << qint64(1) << qint64(1) << notClosed;
        QTest::newRow("Latin-1, not UTF-8") << QByteArray("h\nx\nR\xe9union\n") << qint64(3) << qint64(1) << notUtf8;
        QTest::newRow("not UTF-8: the line inside a quoted cell")
            << QByteArray("h,i\nx,\"a\r\nb\n\xff\"\n") << qint64(4) << qint64(2) << notUtf8;
        QTest::newRow("a sequence cut short") << QByteArray("h\n\xe2\x82\n") << qint64(2) << qint64(1) << notUtf8;
        QTest::newRow("an overlong form") << QByteArray("h\n\xc0\xaf\n") << qint64(2) << qint64(1) << notUtf8;
        QTest::newRow("a surrogate") << QByteArray("h\n\xed\xa0\x80\n") << qint64(2) << qint64(1) << notUtf8;
        QTest::newRow("past U+10FFFF") << QByteArray("h\n\xf4\x90\x80\x80\n") << qint64(2) << qint64(1) << notUtf8;
        // A NUL ended the table once, and the rows after it went unread.
        QTest::newRow("a NUL in a cell") << withZeros("h,i\na,b\0c\nd,e\n") << qint64(2) << qint64(2) << nul;
        QTest::newRow("a NUL alone on a line") << withZeros("h\nx\n\0\ny\n") << qint64(3) << qint64(1) << nul;
        QTest::newRow("a NUL in a quoted cell, lines down")
            << withZeros("h,i\nx,\"a\n\nb\0\"\n") << qint64(4) << qint64(2) << nul;
        QTest::newRow("a NUL in the header") << withZeros("h,\0\n") << qint64(1) << qint64(2) << nul;
        // The excerpt is the first 24 characters of the cell followed by "...".
        const QString tooLong = QStringLiteral("a cell longer than 65536 bytes: \"%1...\"").arg(QString(24, u'x'));
        // 65537 bytes is one byte past the 65536-byte limit for a cell.
        QTest::newRow("a cell past the limit") << "h,i\na," + QByteArray(65537, 'x') + "\n"
                                               << qint64(2) << qint64(2) << tooLong;
        QTest::newRow("a quoted cell past the limit") << "h,i\na,\"" + QByteArray(65537, 'x') + "\"\n"
                                                      << qint64(2) << qint64(2) << tooLong;
        // A cell of exactly 65536 bytes is accepted. The next cell, one byte longer, is refused.
        QTest::newRow("a cell at the limit, then one past it")
            << "h,i\n" + QByteArray(65536, 'y') + "," + QByteArray(65537, 'x') << qint64(2) << qint64(2) << tooLong;
        // Each cell is 64000 bytes plus a comma. After 16 cells the row holds 1024016 bytes, and
        // the 17th cell takes it past 1048576, so column 17 is reported.
        QByteArray longRow = "h\n";
        for (int i = 0; i < 17; ++i)
            longRow += QByteArray(64000, 'z') + ',';
        QTest::newRow("a row past the limit")
            << longRow << qint64(2) << qint64(17) << QString("a row longer than 1048576 bytes");
        // 1024 commas make 1025 cells, one more than allowed.
        QTest::newRow("a header of too many cells")
            << QByteArray(1024, ',') << qint64(1) << qint64(1025) << QString("more than 1024 cells in a row");
        // Refused at cell 1025 without reading the remaining commas.
        QTest::newRow("a row of too many cells")
            << "h\n" + QByteArray(2000, ',') << qint64(2) << qint64(1025) << QString("more than 1024 cells in a row");
    }

    void refusesBrokenText()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, line);
        QFETCH(qint64, column);
        QFETCH(QString, reason);
        // The same line, column and reason must be reported however the input is split.
        for (const qsizetype pieceSize : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            try {
                CsvReader reader =
                    pieceSize == 0 ? CsvReader(text) : CsvReader(std::make_unique<PiecesInput>(text, pieceSize));
                readAll(reader);
                // Reached only if reading ended without an exception.
                QFAIL("the text was read");
            } catch (const CsvSyntaxError &error) {
                QCOMPARE(error.line(), line);
                QCOMPARE(error.column(), column);
                QCOMPARE(error.reason(), reason);
                // The message joins line, column and reason in one fixed form.
                QCOMPARE(error.message(), QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(reason));
            }
        }
    }

    // Told to, the reader refuses a row as soon as it has a cell more than
    // the header: a row of commas without end is refused at once.
    void refusesCellsPastTheHeader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<qint64>("column");

        QTest::newRow("one cell more") << QByteArray("a,b,c\n1,2,3\n4,5,6,7\n") << qint64(3) << qint64(4);
        // The trailing semicolon makes an empty third cell, and that is already one cell too many.
        QTest::newRow("an empty cell more, at the end") << QByteArray("a;b\n1;2;\n") << qint64(2) << qint64(3);
        QTest::newRow("after a quoted cell of two lines")
            << QByteArray("a,b\n\"1\n2\",3,4\n") << qint64(3) << qint64(3);
    }

    void refusesCellsPastTheHeader()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, line);
        QFETCH(qint64, column);
        CsvReader reader(text);
        CsvRow header;
        QVERIFY(reader.readRow(header));
        // Called after the header is read, so the limit is that header's three cells.
        reader.limitRowsToHeader();
        try {
            readAll(reader);
            QFAIL("the text was read");
        } catch (const CsvSyntaxError &error) {
            QCOMPARE(error.line(), line);
            QCOMPARE(error.column(), column);
            QCOMPARE(error.reason(), QStringLiteral("more cells than the header's %1").arg(header.cells.size()));
        }
        // Fewer cells are the caller's to judge.
        CsvReader fewer("a,b,c\n1,2\n");
        fewer.limitRowsToHeader();
        QCOMPARE(cellsOf(readAll(fewer)), (Rows{{"a", "b", "c"}, {"1", "2"}}));
    }

    // Input without end, as a device or a crafted file gives it: refused
    // after little more than a limit's worth, never held whole, with a
    // message that quotes only the start of the cell.
    void boundsInputWithoutEnd_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<char>("byte");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("mostRead");

        // The same piece size that EndlessInput produces.
        const qint64 piece = 64 * 1024;
        QTest::newRow("a header cell without end")
            << QByteArray("File,") << 'n'
            << QStringLiteral("line 1, column 2: a cell longer than 65536 bytes: \"%1...\"").arg(QString(24, u'n'))
            << CsvReader::longestCell + piece;
        QTest::newRow("a quoted cell without end")
            << QByteArray("File\n\"") << 'q'
            << QStringLiteral("line 2, column 1: a cell longer than 65536 bytes: \"%1...\"").arg(QString(24, u'q'))
            << CsvReader::longestCell + piece;
        QTest::newRow("a header of commas without end")
            << QByteArray("File") << ',' << QStringLiteral("line 1, column 1025: more than 1024 cells in a row")
            << piece;
        QTest::newRow("a row of commas without end")
            << QByteArray("File,Price\na.mgi") << ','
            << QStringLiteral("line 2, column 3: more cells than the header's 2") << piece;
        QTest::newRow("zero bytes without end")
            << QByteArray("File\n") << '\0' << QStringLiteral("line 2, column 1: a NUL byte is no text") << piece;
    }

    void boundsInputWithoutEnd()
    {
        QFETCH(QByteArray, start);
        QFETCH(char, byte);
        QFETCH(QString, message);
        QFETCH(qint64, mostRead);
        auto input = std::make_unique<EndlessInput>(start, byte);
        // The reference is taken before the unique_ptr moves into the reader, which then owns the
        // input. It stays valid as long as the reader exists.
        const EndlessInput &endless = *input;
        CsvReader reader(std::move(input));
        CsvRow row;
        const QString error = messageOf([&] {
            // The header limit is set after the first row and set again after every later row, so
            // rows after the header are held to its width.
            while (reader.readRow(row))
                reader.limitRowsToHeader();
        });
        QCOMPARE(error, message);
        // On failure, the message gives how many generated bytes were read.
        QVERIFY2(endless.given <= mostRead, qPrintable(QString::number(endless.given)));
    }

    // A table file is read in pieces through the file layer's calls, up to
    // its end: a NUL in it is no end.
    void readsAFile()
    {
        TempWorkingDir dir;
        QByteArray text = "File,Price\n";
        // 20000 rows with CR LF line ends and quoted numbers, enough that the file is read in many
        // pieces.
        for (int i = 0; i < 20000; ++i)
            text += "r" + QByteArray::number(i) + ".mgi,\"" + QByteArray::number(i) + "\"\r\n";
        dir.write("t.csv", text);
        CsvReader reader(csvFileInput(dir.filePath("t.csv")));
        const std::vector<CsvRow> rows = readAll(reader);
        QCOMPARE(qsizetype(rows.size()), 20001);
        QCOMPARE(rows.back().cells, (QStringList{"r19999.mgi", "19999"}));
        QCOMPARE(rows.back().line, qint64(20001));

        dir.write("nul.csv", text + withZeros("last.mgi,\0\n"));
        CsvReader withNul(csvFileInput(dir.filePath("nul.csv")));
        QCOMPARE(messageOf([&] { readAll(withNul); }), QStringLiteral("line 20002, column 2: a NUL byte is no text"));
    }

    void fileFailuresSayWhatTheEditorSays()
    {
        TempWorkingDir dir;
        dir.write("t.csv", "File\na.mgi\n");
        // A missing file and a missing folder give different messages.
        QCOMPARE(messageOf([&] { csvFileInput(dir.filePath("none.csv")); }), QStringLiteral("File not found"));
        QCOMPARE(messageOf([&] { csvFileInput(dir.filePath("none/t.csv")); }), QStringLiteral("Invalid filename"));
        FaultyFileSystem calls;
        // The read call fails with EIO, and the message carries that errno number.
        calls.failCall(FaultyFileSystem::Call::Read, EIO);
        // The read failure already appears while the reader is being made, before any readRow
        // call.
        QCOMPARE(messageOf([&] { CsvReader(csvFileInput(dir.filePath("t.csv"), calls)); }),
                 QStringLiteral("I/O error %1").arg(EIO));
    }

    void excerptsOfCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("excerpt");
        QTest::newRow("short: whole") << "Sharpness"
                                      << "Sharpness";
        // Up to 27 characters are kept whole. A longer cell is cut to 24 characters plus "...", so
        // an excerpt never exceeds 27 characters.
        QTest::newRow("27 characters: whole") << QString(27, u'a') << QString(27, u'a');
        QTest::newRow("28: cut") << QString(28, u'a') << QString(24, u'a') + "...";
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // two UTF-16 units
        // The clef takes units 24 and 25. Cutting after 24 units would split it, so the cut falls
        // after 23.
        QTest::newRow("not between the halves of a character")
            << QString(23, u'a') + clef + QString(10, u'b') << QString(23, u'a') + "...";
    }

    void excerptsOfCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, excerpt);
        QCOMPARE(cellExcerpt(cell), excerpt);
    }

    // The rows before a broken one are given; the broken one stops the reader.
    void givesRowsUpToTheBrokenOne()
    {
        CsvReader reader("h,i\na,b\nc,\"d\n");
        CsvRow row;
        QVERIFY(reader.readRow(row));
        QVERIFY(reader.readRow(row));
        QCOMPARE(row.cells, (QStringList{"a", "b"}));
        // The two rows before it were given normally. The error comes only on the call that
        // reaches the broken row.
        QCOMPARE(messageOf([&] { reader.readRow(row); }),
                 QStringLiteral("line 3, column 2: a quoted cell is not closed"));
    }
};

QTEST_APPLESS_MAIN(CsvTest)
#include "tst_csv.moc"
