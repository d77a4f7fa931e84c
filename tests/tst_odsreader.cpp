// The .ods reader over spreadsheets made here: each way LibreOffice stores a
// cell, a row or a sheet, and each way a file can be damaged or hostile.

#include "cli/OdsReader.h"
#include "tests/support/ZipFile.h"

#include <QTest>

namespace {

// Every row the reader gives, "LINE: cell|cell", after "sheet NAME" when it
// read a sheet not named Table, or what it refused the file with:
// "refused: message", "refused at LINE: reason".
QString readOut(const QByteArray &file, const WorkbookLimits &limits = {})
{
    QStringList out;
    try {
        OdsReader reader(file, limits);
        if (!reader.otherSheet().isEmpty())
            out << QStringLiteral("sheet %1").arg(reader.otherSheet());
        // The reader is made inside the try, so a refusal thrown by the constructor, such as a
        // file with no sheet, prints only its refusal line.
        CsvRow row;
        // Rows already added stay in out when a later row throws, so an expected string lists the
        // rows read before its refusal line.
        while (reader.readRow(row))
            out << QStringLiteral("%1: %2").arg(row.line).arg(row.cells.join(u'|'));
    } catch (const CsvSyntaxError &error) {
        out << QStringLiteral("refused at %1: %2").arg(error.line()).arg(error.reason());
    } catch (const EditorError &error) {
        out << QStringLiteral("refused: ") + error.message();
    }
    return out.join(u'\n');
}

QByteArray text(const QByteArray &value, const QByteArray &attributes = {})
{
    // Attributes go straight into the opening tag, so each must begin with a space, as "
    // table:number-columns-repeated=\"2\"" does.
    return "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"" + attributes + "><text:p>"
           + value + "</text:p></table:table-cell>";
}

QByteArray number(const QByteArray &value, const QByteArray &type = "float")
{
    // The shown text reads "shown " plus the value, so a test passes only if the reader takes
    // office:value and not the paragraph.
    return "<table:table-cell office:value-type=\"" + type + "\" office:value=\"" + value + "\" calcext:value-type=\""
           + type + "\"><text:p>shown " + value + "</text:p></table:table-cell>";
}

QByteArray empty(int repeated = 1)
{
    // One empty cell is written with no repeat attribute; any other count, even 0, gets
    // table:number-columns-repeated.
    return repeated == 1 ? QByteArray("<table:table-cell/>")
                         : "<table:table-cell table:number-columns-repeated=\"" + QByteArray::number(repeated) + "\"/>";
}

QByteArray row(const QByteArray &cells, const QByteArray &attributes = {})
{
    return "<table:table-row" + attributes + ">" + cells + "</table:table-row>";
}

// Three columns, File, ItemName and Price: rows shorter than this are padded to three cells, and
// the third column's name appears in cell refusals.
const QByteArray header = row(text("File") + text("ItemName") + text("Price"));

} // namespace

class OdsReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Each way a cell is stored, read as apply reads a CSV cell.
    void readsCells_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("out");
        // The expected line drops every shown text: "1234.0" comes out as 1234, "-0" as 0, and
        // percentage and currency come out as plain numbers.
        QTest::newRow("numbers by their value, whatever they show")
            << row(number("12345") + number("1234.0") + number("0.5", "percentage") + number("99999", "currency")
                   + number("1.5") + number("-0"))
            << "1: 12345|1234|0.5|99999|1.5|0";
        // The second cell has no paragraph at all; its value comes from office:boolean-value
        // alone.
        QTest::newRow("booleans") << row(
            "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>TRUE</text:p>"
            "</table:table-cell><table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"/>")
                                  << "1: true|false";
        // "b " plus a space element with text:c="2" gives three spaces before c; the annotation's
        // paragraph is skipped, and the cell's two paragraphs are joined by a line break.
        QTest::newRow("texts: spaces, tabs, line breaks, spans, paragraphs; notes left out")
            << row(text("a<text:s/>b <text:s text:c=\"2\"/>c") + text("x<text:tab/>y<text:line-break/>z")
                   + "<table:table-cell office:value-type=\"string\"><office:annotation><text:p>note</text:p>"
                     "</office:annotation><text:p>Blade <text:span>of</text:span> Dawn</text:p><text:p>second</text:p>"
                     "</table:table-cell>")
            << "1: a b   c|x\ty\nz|Blade of Dawn\nsecond";
        // The leading two blanks, the newline and the trailing blanks each collapse to one space,
        // giving " two words ".
        QTest::newRow("blanks of the XML run together") << row(text("  two\n  words  ")) << "1:  two words ";
        // office:string-value wins over the paragraph text "shown".
        QTest::newRow("a string value given beside the text")
            << row("<table:table-cell office:value-type=\"string\" office:string-value=\"given\"><text:p>shown</text:p>"
                   "</table:table-cell>")
            << "1: given";
        QTest::newRow("formulas give their saved value")
            << row("<table:table-cell table:formula=\"of:=1+1\" office:value-type=\"float\" office:value=\"2\">"
                   "<text:p>2</text:p></table:table-cell>")
            << "1: 2";
        // The covered cell and the 16000 repeated empties after the second x add nothing, while
        // the empty second cell inside the row stays as an empty field.
        QTest::newRow("cells repeated, covered and empty")
            << header
                   + row(text("a.mgi") + empty() + number("7", "float")
                         + text("x", " table:number-columns-repeated=\"2\"") + "<table:covered-table-cell/>"
                         + empty(16000))
            << "1: File|ItemName|Price\n2: a.mgi||7|x|x";
        QTest::newRow("rows keep their number; empty rows repeated count, and are no rows")
            << header + row(empty(3), " table:number-rows-repeated=\"4\"") + row(text("b.mgi"))
                   + row(empty(1024), " table:number-rows-repeated=\"1048570\"")
            << "1: File|ItemName|Price\n6: b.mgi||";
        QTest::newRow("a row repeated stands as often")
            << header + row(text("same.mgi"), " table:number-rows-repeated=\"3\"") + row(text("c.mgi"))
            << "1: File|ItemName|Price\n2: same.mgi||\n3: same.mgi||\n4: same.mgi||\n5: c.mgi||";
        // A date under a column headed "# notes" comes out empty instead of being refused as it is
        // under Price in refusesCells.
        QTest::newRow("the user's notes are not read")
            << row(text("File") + text("# notes") + text("Price"))
                   + row(text("a.mgi")
                         + "<table:table-cell office:value-type=\"date\" office:date-value=\"2026-01-02\"/>"
                         + number("7"))
            << "1: File|# notes|Price\n2: a.mgi||7";
        // Header-row and row-group wrappers are looked through, and their rows keep counting lines
        // as plain rows do.
        QTest::newRow("rows in groups and header rows")
            << "<table:table-header-rows>" + header + "</table:table-header-rows><table:table-row-group>"
                   + row(text("d.mgi")) + "</table:table-row-group>"
            << "1: File|ItemName|Price\n2: d.mgi||";
    }

    void readsCells()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, out);
        QCOMPARE(readOut(odsOf(odsTable(rows))), out);
    }

    // The sheet named Table is read wherever it stands, else the first,
    // which is named.
    void readsTheSheetNamedTableElseTheFirst_data()
    {
        QTest::addColumn<QByteArray>("tables");
        QTest::addColumn<QString>("out");
        // Both sheets hold one text row, so the output tells which sheet was read.
        const QByteArray first = odsTable(row(text("first")), "Notes");
        const QByteArray second = odsTable(row(text("second")), "Table");
        QTest::newRow("Table after another") << first + second << "1: second";
        QTest::newRow("Table first") << second + first << "1: second";
        // When the sheet read is not named Table, readOut first prints its name.
        QTest::newRow("none named Table") << first + odsTable(row(text("third")), "Other") << "sheet Notes\n1: first";
        // An empty body gives content with no table element, and the constructor refuses it.
        QTest::newRow("no sheet") << QByteArray() << "refused: the spreadsheet has no sheet";
    }

    void readsTheSheetNamedTableElseTheFirst()
    {
        QFETCH(QByteArray, tables);
        QFETCH(QString, out);
        QCOMPARE(readOut(odsOf(tables)), out);
    }

    // A cell that shows a date, a time or a duration is refused as what it
    // shows, as are errors and formulas with no value, by their row and
    // column.
    void refusesCells_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("out");
        // The refusal shows the stored date as it stands and names the column Price from the
        // header.
        QTest::newRow("a date") << QByteArray(
            "<table:table-cell office:value-type=\"date\" office:date-value=\"2026-01-02\"/>")
                                << "refused at 2: Price: a date (2026-01-02), not a number: type the number";
        QTest::newRow("a date and time")
            << QByteArray("<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-05T18:30:00\"/>")
            << "refused at 2: Price: a date and time (2024-01-05 18:30:00), not a number: type the number";
        QTest::newRow("a time") << QByteArray(
            "<table:table-cell office:value-type=\"time\" office:time-value=\"PT12H30M00S\"/>")
                                << "refused at 2: Price: a time (12:30:00), not a number: type the number";
        // Thirty-six hours is called a duration, shown as 36:00:00, where twelve and a half hours
        // counts as a time.
        QTest::newRow("a duration") << QByteArray(
            "<table:table-cell office:value-type=\"time\" office:time-value=\"PT36H00M00S\"/>")
                                    << "refused at 2: Price: a duration (36:00:00), not a number: type the number";
        // The error is recognised from calcext:value-type even though office:value-type says
        // string; the shown text #DIV/0! is quoted in the refusal.
        QTest::newRow("an error value") << QByteArray(
            "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" "
            "office:string-value=\"\" calcext:value-type=\"error\"><text:p>#DIV/0!</text:p>"
            "</table:table-cell>") << "refused at 2: Price: an error value, #DIV/0!, where the table had a value";
        QTest::newRow("a formula with no value")
            << QByteArray("<table:table-cell table:formula=\"of:=A1\"/>")
            << "refused at 2: Price: a formula with no value saved; apply takes values, not formulas";
        // One character over the 65536 bound.
        QTest::newRow("a cell too long") << text(QByteArray(65537, 'n'))
                                         << "refused at 2: Price: the cell holds more than 65536 characters";
        // The markup is short, but one space element counting 100000 expands past the cell bound
        // and is refused the same way.
        QTest::newRow("spaces too many") << text("<text:s text:c=\"100000\"/>")
                                         << "refused at 2: Price: the cell holds more than 65536 characters";
        // With a.mgi and an empty cell before it, this cell's 16383 repeats run past the last
        // column a sheet holds.
        QTest::newRow("a cell repeated past the last column")
            << text("x", " table:number-columns-repeated=\"16383\"")
            << "refused at 2: a cell past the last column a sheet holds";
    }

    void refusesCells()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QString, out);
        // Each cell under test is the third of row 2, under Price, after a file name and an empty
        // cell.
        QCOMPARE(readOut(odsOf(odsTable(header + row(text("a.mgi") + empty() + cell)))),
                 "1: File|ItemName|Price\n" + out);
    }

    // The interruption is asked between the pieces the reader unpacks, and
    // what it throws ends the read at once.
    void endsAtAnInterruption()
    {
        struct Stop
        {
        };
        int asked = 0;
        WorkbookLimits limits;
        // 32 MiB lets the 16 MiB run of blanks pass the markup bound, so only the interruption can
        // end the read.
        limits.markupBytes = 32 << 20;
        const auto interruption = [&] {
            // The fifth call throws; asked staying at 5 afterwards shows that no further call came
            // once Stop was thrown.
            if (++asked == 5)
                throw Stop();
        };
        // 16 MiB of blanks between the header and the last row make content.xml large enough to be
        // unpacked in more than five pieces.
        const QByteArray file = odsOf(odsTable(header + QByteArray(16 << 20, ' ') + row(text("a.mgi"))));
        bool stopped = false;
        try {
            OdsReader reader(std::make_unique<ZipArchive>(file, limits.parts, limits.unpackedBytes, interruption),
                             limits);
            CsvRow row;
            while (reader.readRow(row)) {
            }
        } catch (const Stop &) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(asked, 5);
    }

    // What a hostile file holds is refused within the reader's bounds:
    // rows repeated into more than a table, a stretch of XML longer than
    // any cell, other files in the place of a spreadsheet.
    void refusesFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("out");
        QTest::newRow("rows repeated into more than the limit")
            << odsOf(odsTable(header
                              + row(text(QByteArray(60000, 'x'), " table:number-columns-repeated=\"60\""),
                                    " table:number-rows-repeated=\"1000\"")))
            << "1: File|ItemName|Price\nrefused at 2: rows repeated into more than 16 MiB, more than any table mgi reads";
        QTest::newRow("a row past the last")
            << odsOf(odsTable(row(empty(), " table:number-rows-repeated=\"1048576\"") + row(text("late"))))
            << "refused at 1048576: a row past the last a sheet holds";
        // A negative count is taken as damage and refused with its place in content.xml.
        QTest::newRow("a repeat of no number") << odsOf(odsTable(row(text("a"), " table:number-rows-repeated=\"-1\"")))
                                               << "refused at 1: the workbook is damaged: content.xml, line 1: an "
                                                  "element repeated '-1' times";
        QTest::newRow("a comment longer than the bound")
            << odsOf(odsTable(header + "<!--" + QByteArray(70000, 'c') + "-->"))
            << "1: File|ItemName|Price\nrefused: the workbook is refused: content.xml, line 1: a comment longer than "
               "64 KiB, more than any cell of a table needs";
        QTest::newRow("no part content.xml")
            << zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false}})
            << "refused: not a spreadsheet: it has no part content.xml";
        QTest::newRow("no zip archive") << QByteArray("File,Price\n")
                                        << "refused: not a workbook: the file is no zip archive";
    }

    void refusesFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, out);
        WorkbookLimits limits;
        // These bounds are smaller than the defaults, so the hostile cases are refused without
        // unpacking gigabytes.
        limits.unpackedBytes = 16 << 20;
        limits.markupBytes = 64 << 10;
        QCOMPARE(readOut(file, limits), out);
    }
};

QTEST_GUILESS_MAIN(OdsReaderTest)
#include "tst_odsreader.moc"
