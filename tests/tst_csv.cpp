#include "cli/Csv.h"
#include "tests/support/ErrorMessage.h"

#include <QTest>

using Rows = QList<QStringList>;

namespace {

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

} // namespace

class CsvTest : public QObject
{
    Q_OBJECT

private slots:
    // What the writer quotes, to the byte.
    void writesRows_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("plain cells stay unquoted") << QStringList{"File", "0A Scimitar", "12"} << ','
                                                   << QByteArray("File,0A Scimitar,12\n");
        QTest::newRow("empty cells between others") << QStringList{"a", "", ""} << ',' << QByteArray("a,,\n");
        QTest::newRow("a comma is quoted") << QStringList{"Blade, long", "x"} << ','
                                           << QByteArray("\"Blade, long\",x\n");
        QTest::newRow("a double quote is doubled") << QStringList{"the \"Red\" one"} << ','
                                                   << QByteArray("\"the \"\"Red\"\" one\"\n");
        QTest::newRow("line breaks are kept inside quotes") << QStringList{"a\nb", "c\r\nd", "e\rf"} << ','
                                                            << QByteArray("\"a\nb\",\"c\r\nd\",\"e\rf\"\n");
        QTest::newRow("blanks at either end are quoted") << QStringList{" a", "b ", "\tc", "d e"} << ','
                                                         << QByteArray("\" a\",\"b \",\"\tc\",d e\n");
        QTest::newRow("the other separators are quoted too") << QStringList{"a;b", "c\td"} << ','
                                                             << QByteArray("\"a;b\",\"c\td\"\n");
        QTest::newRow("tab-separated: the tab separates, a comma is quoted")
            << QStringList{"a", "b,c", "d e"} << '\t' << QByteArray("a\t\"b,c\"\td e\n");
        QTest::newRow("Latin-1 text as UTF-8") << QStringList{QString::fromLatin1("R\xe9union \xb5")} << ','
                                               << QByteArray("R\xc3\xa9union \xc2\xb5\n");
        QTest::newRow("one empty cell is no empty line") << QStringList{""} << ',' << QByteArray("\"\"\n");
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
        const QString latin1 = QString::fromLatin1("\xc6gir's \xab" "axe\xbb \xff\\x01\\\\");
        const Rows awkward = {
            {"File", "ItemName", "Price", "Bytes"},
            {"a.mgi", "the \"Red\" Blade", "12", "00ff"},
            {"b c.mgi", "one, two; three\tfour", "", ""},
            {"\"quoted\"", "line\nbreak", "cr\r\nlf", " blanks "},
            {"", "", "", ""},
            {latin1, "\xe2\x82\xac", QString(QChar(0xFEFF)), "\""},
        };
        for (const char separator : {',', '\t'}) {
            const QString form = separator == ',' ? "comma" : "tab";
            QTest::addRow("%s: awkward cells", qPrintable(form)) << awkward;
            QTest::addRow("%s: one empty cell, then one, last", qPrintable(form)) << Rows{{""}, {"x"}, {""}};
            QTest::addRow("%s: a header of one cell with a separator", qPrintable(form))
                << Rows{{"a;b,c\td"}, {"e"}};
        }
    }

    void readsWhatItWrites()
    {
        QFETCH(Rows, rows);
        for (const char separator : {',', '\t'}) {
            const QByteArray text = written(rows, separator);
            std::vector<CsvRow> read;
            const QString error = messageOf([&] { read = readCsv(text); });
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(cellsOf(read), rows);
            // A header of one cell shows no separator: the rows read the same.
            if (rows.first().size() > 1)
                QCOMPARE(CsvReader(text).separator(), separator);
        }
    }

    // What spreadsheets and editors write, and the line each row begins on.
    void readsRows_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("separator");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<qint64>>("lines");

        const Rows plain = {{"File", "Price"}, {"a.mgi", "12"}};
        QTest::newRow("LF") << QByteArray("File,Price\na.mgi,12\n") << ',' << plain << QList<qint64>{1, 2};
        QTest::newRow("no line end at the end") << QByteArray("File,Price\na.mgi,12") << ',' << plain
                                                << QList<qint64>{1, 2};
        QTest::newRow("CR LF") << QByteArray("File,Price\r\na.mgi,12\r\n") << ',' << plain << QList<qint64>{1, 2};
        QTest::newRow("CR alone") << QByteArray("File,Price\ra.mgi,12\r") << ',' << plain << QList<qint64>{1, 2};
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "File,Price\r\na.mgi,12\r\n") << ','
                                         << plain << QList<qint64>{1, 2};
        QTest::newRow("semicolons, as a spreadsheet in many locales saves")
            << QByteArray("File;Price\na.mgi;12\n") << ';' << plain << QList<qint64>{1, 2};
        QTest::newRow("tabs") << QByteArray("File\tPrice\na.mgi\t12\n") << '\t' << plain << QList<qint64>{1, 2};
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
        QTest::newRow("an empty line inside is a row of one empty cell")
            << QByteArray("h\n\nx\n") << ',' << Rows{{"h"}, {""}, {"x"}} << QList<qint64>{1, 2, 3};
        QTest::newRow("empty lines at the end are no rows")
            << QByteArray("h\nx\n\n\r\n\n") << ',' << Rows{{"h"}, {"x"}} << QList<qint64>{1, 2};
        QTest::newRow("rows of other lengths are left to the caller")
            << QByteArray("a,b,c\nd\ne,f,g,h\n") << ',' << Rows{{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}}
            << QList<qint64>{1, 2, 3};
        QTest::newRow("nothing") << QByteArray() << ',' << Rows{} << QList<qint64>{};
        QTest::newRow("a byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << ',' << Rows{} << QList<qint64>{};
        QTest::newRow("a mark later on is text")
            << QByteArray("a\n\xEF\xBB\xBF" "b\n") << ',' << Rows{{"a"}, {QString(QChar(0xFEFF)) + "b"}}
            << QList<qint64>{1, 2};
    }

    void readsRows()
    {
        QFETCH(QByteArray, text);
        QFETCH(char, separator);
        QFETCH(Rows, rows);
        QFETCH(QList<qint64>, lines);
        std::vector<CsvRow> read;
        const QString error = messageOf([&] { read = readCsv(text); });
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(CsvReader(text).separator(), separator);
        QCOMPARE(cellsOf(read), rows);
        QCOMPARE(linesOf(read), lines);
    }

    void refusesBrokenText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("line");
        QTest::addColumn<QString>("reason");

        const QString notClosed = "a quoted cell is not closed";
        const QString strayQuote = "a double quote in a cell that does not begin with one";
        const QString afterQuote = "a quoted cell goes on after its closing quote";
        const QString notUtf8 = "the text is not UTF-8";
        QTest::newRow("a quote inside an unquoted cell") << QByteArray("h,i\na,b\"c\n") << qint64(2) << strayQuote;
        QTest::newRow("a blank before a quote") << QByteArray("h,i\na, \"b\"\n") << qint64(2) << strayQuote;
        QTest::newRow("text after the closing quote") << QByteArray("h\n\"a\"b\n") << qint64(2) << afterQuote;
        QTest::newRow("not closed: the line it opens on")
            << QByteArray("h\nx\n\"a\nb\nc\n") << qint64(3) << notClosed;
        QTest::newRow("not closed: a doubled quote closes nothing")
            << QByteArray("h\n\"a\"\"\n") << qint64(2) << notClosed;
        QTest::newRow("not closed on the header line") << QByteArray("\"h,i\n") << qint64(1) << notClosed;
        QTest::newRow("Latin-1, not UTF-8") << QByteArray("h\nx\nR\xe9union\n") << qint64(3) << notUtf8;
        QTest::newRow("not UTF-8: the line inside a quoted cell")
            << QByteArray("h\n\"a\r\nb\n\xff\"\n") << qint64(4) << notUtf8;
        QTest::newRow("a sequence cut short") << QByteArray("h\n\xe2\x82\n") << qint64(2) << notUtf8;
        QTest::newRow("an overlong form") << QByteArray("h\n\xc0\xaf\n") << qint64(2) << notUtf8;
        QTest::newRow("a surrogate") << QByteArray("h\n\xed\xa0\x80\n") << qint64(2) << notUtf8;
        QTest::newRow("past U+10FFFF") << QByteArray("h\n\xf4\x90\x80\x80\n") << qint64(2) << notUtf8;
    }

    void refusesBrokenText()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, line);
        QFETCH(QString, reason);
        try {
            readCsv(text);
            QFAIL("the text was read");
        } catch (const CsvSyntaxError &error) {
            QCOMPARE(error.line(), line);
            QCOMPARE(error.reason(), reason);
            QCOMPARE(error.message(), QStringLiteral("line %1: %2").arg(line).arg(reason));
        }
    }

    // The rows before a broken one are given; the broken one stops the reader.
    void givesRowsUpToTheBrokenOne()
    {
        CsvReader reader("h,i\na,b\nc,\"d\n");
        CsvRow row;
        QVERIFY(reader.readRow(row));
        QVERIFY(reader.readRow(row));
        QCOMPARE(row.cells, (QStringList{"a", "b"}));
        QCOMPARE(messageOf([&] { reader.readRow(row); }), QStringLiteral("line 3: a quoted cell is not closed"));
    }
};

QTEST_APPLESS_MAIN(CsvTest)
#include "tst_csv.moc"
