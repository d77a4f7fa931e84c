// The workbook reader over workbooks made here, member by member: each way
// spreadsheets store a cell, each way a file can be damaged or hostile.

#include "cli/XlsxReader.h"
#include "tests/support/ZipFile.h"

#include <QTest>

namespace {

// Every row the reader gives, "LINE: cell|cell", or what it refused the
// workbook with: "refused: message", "refused at LINE: reason".
QString readOut(const QByteArray &workbook, const WorkbookLimits &limits = {})
{
    QStringList out;
    try {
        // The reader is built from the whole archive's bytes; a workbook it cannot open throws
        // here, before any row, and gives a lone "refused" line.
        XlsxReader reader(workbook, limits);
        // In the expected outputs, otherSheet is non-empty only when no sheet is named Table, so
        // "sheet NAME" leads the output in that case alone.
        if (!reader.otherSheet().isEmpty())
            out << QStringLiteral("sheet %1").arg(reader.otherSheet());
        // One row object is reused: readRow fills its line and cells on each call and returns
        // false once the sheet ends.
        CsvRow row;
        while (reader.readRow(row))
            out << QStringLiteral("%1: %2").arg(row.line).arg(row.cells.join(u'|'));
    } catch (const CsvSyntaxError &error) {
        // Caught ahead of EditorError so that a refusal carrying a row number is written "refused
        // at LINE: reason"; every other EditorError gives "refused: message".
        out << QStringLiteral("refused at %1: %2").arg(error.line()).arg(error.reason());
    } catch (const EditorError &error) {
        out << QStringLiteral("refused: ") + error.message();
    }
    return out.join(u'\n');
}

// Builds one SpreadsheetML cell. With no type, the t attribute is left out, and the format then
// reads the cell as a number; cell("A1", "<v>5</v>") gives <c r="A1"><v>5</v></c>.
QByteArray cell(const char *reference, const QByteArray &inside, const QByteArray &type = {})
{
    return QByteArray("<c r=\"") + reference + '"' + (type.isEmpty() ? QByteArray() : " t=\"" + type + '"') + '>'
           + inside + "</c>";
}

QByteArray text(const char *reference, const QByteArray &value)
{
    // An inline string cell keeps its text in the cell's own <is><t>, not in the shared strings
    // part. The value goes in as given, so callers pass entities and markup already escaped.
    return cell(reference, "<is><t>" + value + "</t></is>", "inlineStr");
}

QByteArray row(int number, const QByteArray &cells)
{
    // The r attribute carries the number that readOut prints before the colon.
    return "<row r=\"" + QByteArray::number(number) + "\">" + cells + "</row>";
}

// Row 1 names columns A, B and C. Refusals in later rows name a column by this header (C is
// "Price"); a column past C has no header and is named by its cell, as F2.
const QByteArray header = row(1, text("A1", "File") + text("B1", "ItemName") + text("C1", "Price"));

// Replaces the first occurrence of `from` in the archive's bytes.
QByteArray patched(QByteArray bytes, QByteArrayView from, QByteArrayView to)
{
    // Only the first match is replaced; with no match the test aborts through qFatal rather than
    // run on an archive that did not change.
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        qFatal("nothing to patch");
    // When from and to have the same length, as "a.mgi" and "b.mgi", every offset the archive
    // records stays right and only the member's CRC stops matching.
    return bytes.replace(at, from.size(), to.toByteArray());
}

// The archive with the sizes it declares for the member, in its local
// header and in the central directory, changed to `size`.
QByteArray declaringSize(QByteArray zip, const QByteArray &name, quint32 size)
{
    // For each header that starts with signature and has the member's name at nameAt, writes size
    // little-endian into the four bytes at sizeAt. Every occurrence is scanned, so the local
    // header and the central directory entry both change.
    const auto setSize = [&](QByteArrayView signature, int nameAt, int sizeAt) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 1))
            if (zip.mid(at + nameAt, name.size()) == name)
                for (int i = 0; i < 4; ++i)
                    zip[at + sizeAt + i] = char(size >> (8 * i));
    };
    // In a ZIP local file header the name begins at byte 30 and the uncompressed size sits at byte
    // 22.
    setSize("PK\3\4", 30, 22);
    // In a central directory entry the name begins at byte 46 and the uncompressed size sits at
    // byte 24; compressed sizes and CRCs stay as written.
    setSize("PK\1\2", 46, 24);
    return zip;
}

// The workbook with a part of styles: the number formats and cell formats
// given (<numFmt> and <xf> elements), and the workbook's own element
// (workbookPr) given.
QByteArray styledWorkbook(const QByteArray &rows, const QByteArray &formats, const QByteArray &cellFormats,
                          const QByteArray &workbookProperties = {})
{
    // The members are taken by position: index 2 is the workbook part that holds <sheets>, and
    // index 3 is its relationships.
    QList<ZipEntry> members = workbookMembers(rows);
    // workbookProperties, such as <workbookPr date1904="1"/>, goes just ahead of <sheets>; when it
    // is empty, nothing is added.
    members[2].bytes.replace("<sheets>", workbookProperties + "<sheets>");
    // Links the workbook to the styles part. rId3 must differ from every Id that workbookMembers
    // already writes.
    members[3].bytes.replace("</Relationships>",
                             "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/styles\" Target=\"styles.xml\"/></Relationships>");
    // Both cell style formats name format 14, a date. The percent and currency cases are still
    // taken, which shows the reader goes by cellXfs (the list a cell's s attribute indexes) and
    // not by these.
    members.append({"xl/styles.xml",
                    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
                        + formats
                        + "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>"
                        + cellFormats + "</cellXfs></styleSheet>"});
    return zipOf(members);
}

QByteArray spaciousSheet(qsizetype spaces)
{
    // The sheet grows by `spaces` unpacked bytes, forming one stretch of blanks between row 1 and
    // row 2, while the rows themselves stay the same.
    return workbookOf(header + QByteArray(spaces, ' ') + row(2, text("A2", "a.mgi")));
}

} // namespace

// Each _data slot lists named rows of inputs and expected output; QTest runs the slot of the same
// name once for each row.
class XlsxReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Each way a cell is stored, read as apply reads a CSV cell.
    void readsCells_data()
    {
        // rows is the content of <sheetData>, strings is the <si> items of the shared strings
        // (empty for none), and out is what readOut prints.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<QString>("out");
        // In the third item, _x000D_ gives a carriage return and _x005F_ stands for the
        // underscore, so _x005F_x0041_ gives the literal _x0041_; _x+041_ and the cut-off _x00 are
        // no escapes and stay as written.
        const QByteArray strings =
            "<si><t>a.mgi</t></si>"
            "<si><r><rPr><b/></rPr><t>Blade </t></r><r><t xml:space=\"preserve\">of  Dawn</t></r>"
            "<rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></si>"
            "<si><t>line_x000D_end _x005F_x0041_ _x+041_ _x00</t></si>";
        // The bold run and the run with its preserved double space join into "Blade of  Dawn"; the
        // rPh phonetic text is dropped.
        QTest::newRow("shared strings, rich runs joined, phonetic hints left out")
            << header + row(2, cell("A2", "<v>0</v>", "s") + cell("B2", "<v>1</v>", "s") + cell("C2", "<v>2</v>", "s"))
            << strings << "1: File|ItemName|Price\n2: a.mgi|Blade of  Dawn|line\rend _x0041_ _x+041_ _x00";
        // The runs "Bla" and "de" give "Blade". Row 2 comes out with three cells, as wide as the
        // header, so its Price is empty.
        QTest::newRow("inline strings, rich runs joined")
            << header
                   + row(2, text("A2", "a.mgi") + cell("B2", "<is><r><t>Bla</t></r><r><t>de</t></r></is>", "inlineStr"))
            << QByteArray() << "1: File|ItemName|Price\n2: a.mgi|Blade|";
        // 12345.0 and 1.2345E4 both give 12345, -0 gives 0 and " 7 " is trimmed to 7: a whole
        // value is written with no point and no exponent.
        QTest::newRow("integers however stored")
            << row(1, cell("A1", "<v>12345</v>") + cell("B1", "<v>12345.0</v>") + cell("C1", "<v>1.2345E4</v>", "n")
                          + cell("D1", "<v>-0</v>") + cell("E1", "<v> 7 </v>"))
            << QByteArray() << "1: 12345|12345|12345|0|7";
        // Values that are not whole, or too large, keep their written form. 9007199254740993 is
        // 2^53 + 1, which a double would round to ...992, yet it comes out exactly as written.
        QTest::newRow("other numbers as stored")
            << row(1, cell("A1", "<v>1.5</v>") + cell("B1", "<v>1E+300</v>") + cell("C1", "<v>9007199254740993</v>"))
            << QByteArray() << "1: 1.5|1E+300|9007199254740993";
        // Boolean cells give the words true and false for 1 and 0.
        QTest::newRow("booleans") << row(1, cell("A1", "<v>1</v>", "b") + cell("B1", "<v>0</v>", "b")) << QByteArray()
                                  << "1: true|false";
        // The <f> text is ignored; the number in <v> and the str-typed "2x" are taken.
        QTest::newRow("formulas give their saved value")
            << row(1, cell("A1", "<f>1+1</f><v>2</v>") + cell("B1", "<f>A1&amp;\"x\"</f><v>2x</v>", "str"))
            << QByteArray() << "1: 2|2x";
        // Row 3 holds only C3, so A and B come out empty. Row 7 reaches column E and gives five
        // cells, and the absent rows 2 and 4 to 6 give nothing.
        QTest::newRow("missing cells are empty, rows keep their numbers")
            << header + row(3, text("C3", "9")) + row(7, text("A7", "b.mgi") + text("E7", "far")) << QByteArray()
            << "1: File|ItemName|Price\n3: ||9\n7: b.mgi||||far";
        // The first <row> without r counts as row 1, and its cell without r follows B1 as C1. The
        // next row is 2, and its cell without r starts at A.
        QTest::newRow("cells and rows with no reference follow the one before")
            << QByteArray("<row>") + text("B1", "x") + "<c><v>5</v></c></row><row><c><v>6</v></c></row>" << QByteArray()
            << "1: |x|5\n2: 6||";
        // A styled empty cell, an empty <v> and an empty inline string leave rows 2 and 3 with
        // nothing to give, while row 4 keeps its own number.
        QTest::newRow("rows of empty or formatted cells are no rows")
            << header + row(2, "<c r=\"A2\" s=\"1\"/>" + cell("B2", "<v></v>")) + row(3, text("A3", ""))
                   + row(4, text("A4", "a.mgi"))
            << QByteArray() << "1: File|ItemName|Price\n4: a.mgi||";
        // The spans attribute and the extLst inside the row are passed over without shifting any
        // cell.
        QTest::newRow("elements around the cells are passed over")
            << header + "<row r=\"2\" spans=\"1:3\"><extLst><ext><x/></ext></extLst>" + text("A2", "a.mgi") + "</row>"
            << QByteArray() << "1: File|ItemName|Price\n2: a.mgi||";
    }

    void readsCells()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, strings);
        QFETCH(QString, out);
        // Each case goes into a fresh workbook and is read through readOut.
        QCOMPARE(readOut(workbookOf(rows, strings.isEmpty() ? QByteArray() : strings)), out);
    }

    // A sheet of rows and cells is read straight from its bytes; what else
    // it holds, met after rows were given, has the XML reader read the
    // part again, each row given once, and a text, a tag or a character
    // split where the inflated bytes come in pieces is read whole.
    void readsTheSheetsOwnXml_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("out");
        // &#48; is '0', giving "10"; &#x20AC; is the euro sign; and the r attribute &#67;1 reads
        // as C1, so the third cell lands in column C.
        QTest::newRow("entities and character references")
            << row(1, cell("A1", "<v>1&#48;</v>") + text("B1", "a&amp;b&lt;&gt;&quot;&apos;&#x41;&#66;&#x20AC;")
                          + "<c r=\"&#67;1\" t=\"inlineStr\"><is><t>&#xE9;t&#233;</t></is></c>")
            << QString::fromUtf8("1: 10|a&b<>\"'AB€|été");
        // A comment met after rows were given sends the part to the XML reader again; the expected
        // output shows that row 2 is not given twice.
        QTest::newRow("a comment after rows given")
            << header + row(2, text("A2", "a.mgi")) + "<!-- a note -->" + row(3, text("A3", "b.mgi"))
            << "1: File|ItemName|Price\n2: a.mgi||\n3: b.mgi||";
        // The formula in C3 is another such turn to the XML reader, and its saved 2 is still
        // taken.
        QTest::newRow("a formula after rows given")
            << header + row(2, text("A2", "a.mgi")) + row(3, text("A3", "b.mgi") + cell("C3", "<f>1+1</f><v>2</v>"))
            << "1: File|ItemName|Price\n2: a.mgi||\n3: b.mgi||2";
        // XML line-end handling turns both CR LF and a lone CR into LF, so the cell reads
        // "x\ny\nz".
        QTest::newRow("a carriage return after rows given")
            << header + row(2, text("A2", "a.mgi") + text("B2", "x\r\ny\rz"))
            << "1: File|ItemName|Price\n2: a.mgi|x\ny\nz|";
        // nbsp is none of XML's five entities, and no document type declaration is allowed, so the
        // XML reader's own message comes through with the row it stopped in.
        QTest::newRow("an entity no workbook declares after rows given")
            << header + row(2, text("A2", "&nbsp;"))
            << "1: File|ItemName|Price\nrefused at 2: the workbook is damaged: xl/worksheets/sheet1.xml, line 1: "
               "Entity 'nbsp' not declared";
        // Row 2 is given before the bad boolean in row 3 refuses the read.
        QTest::newRow("a refusal after rows given")
            << header + row(2, text("A2", "a.mgi")) + row(3, cell("A3", "<v>2</v>", "b"))
            << "1: File|ItemName|Price\n2: a.mgi||\nrefused at 3: File: a boolean '2'";
        // A row's tags, an entity and a character of three bytes, each
        // across the end of the first piece of 64 KiB, wherever it falls.
        const QByteArray rowThree = row(3, text("A3", "&amp;&#x20AC;€") + cell("B3", "<v>7</v>"));
        // Counts the bytes the sheet holds before row 3 when B2 is empty. The count holds only
        // while workbookOf writes the sheet's start exactly as it is spelled here.
        const qsizetype before =
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>")
                .size()
            + header.size() + row(2, text("A2", "a.mgi") + text("B2", "")).size();
        // Runs over every offset from the first byte of row 3 to just past its last, so each tag,
        // the &amp; and &#x20AC; references and the three-byte € are split at every one of their
        // bytes.
        for (qsizetype at = 0; at <= rowThree.size(); ++at) {
            // B2's text lengthens row 2 so that byte 65536 falls `at` bytes into row 3; with at =
            // 0, the first piece ends exactly where row 3 begins.
            const QByteArray padding(65536 - before - at, 'p');
            // The expected B2 is the padding itself, and row 3 gives "&€€" wherever it was split.
            QTest::newRow(qPrintable(QStringLiteral("split %1 bytes into row 3").arg(at)))
                << header + row(2, text("A2", "a.mgi") + text("B2", padding)) + rowThree
                << "1: File|ItemName|Price\n2: a.mgi|" + QString::fromLatin1(padding)
                       + QString::fromUtf8("|\n3: &€€|7|");
        }
    }

    void readsTheSheetsOwnXml()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, out);
        QCOMPARE(readOut(workbookOf(rows)), out);
    }

    // The sheet named Table is read wherever it stands, else the first the
    // workbook lists (and named, for messages), wherever its part is and
    // whatever its name, found through its relationship from the package's
    // own.
    void readsTheSheetNamedTableElseTheFirst_data()
    {
        // firstName and secondName are the names the workbook lists, in that order, for the sheet
        // holding first.mgi and the sheet holding second.mgi.
        QTest::addColumn<QByteArray>("firstName");
        QTest::addColumn<QByteArray>("secondName");
        QTest::addColumn<QString>("out");
        // With no sheet named Table, the first sheet listed is read and its name is printed.
        QTest::newRow("none named Table: the first")
            << QByteArray("Items") << QByteArray("sheet1") << "sheet Items\n1: File|ItemName|Price\n2: first.mgi||";
        // Table stands second in the list and is still the one read.
        QTest::newRow("Table after another")
            << QByteArray("Notes") << QByteArray("Table") << "1: File|ItemName|Price\n2: second.mgi||";
        // "TABLE" matches Table whatever its case, and as the first match it is read ahead of the
        // exact "Table" after it.
        QTest::newRow("Table first, in any case")
            << QByteArray("TABLE") << QByteArray("Table") << "1: File|ItemName|Price\n2: first.mgi||";
    }

    void readsTheSheetNamedTableElseTheFirst()
    {
        QFETCH(QByteArray, firstName);
        QFETCH(QByteArray, secondName);
        QFETCH(QString, out);
        // The workbook's parts are moved out of xl/, so the reader has to follow relationships
        // rather than fixed paths.
        QList<ZipEntry> members = workbookMembers(header + row(2, text("A2", "first.mgi")));
        for (ZipEntry &member : members) {
            // The package's relationships now point at /book/Main.xml, an absolute target.
            if (member.name == "_rels/.rels")
                member.bytes.replace("xl/workbook.xml", "/book/Main.xml");
            // The rename comes before the check for book/Main.xml later in this same pass, so that
            // branch also rewrites this member's sheet list.
            if (member.name == "xl/workbook.xml")
                member.name = "book/Main.xml";
            // The workbook's relationships follow it into book/_rels. The first sheet's target
            // becomes ../sheets/Items.xml, which is relative to book/ and so leads to
            // sheets/Items.xml.
            if (member.name == "xl/_rels/workbook.xml.rels") {
                member.name = "book/_rels/Main.xml.rels";
                member.bytes.replace("worksheets/sheet1.xml", "../sheets/Items.xml");
                member.bytes.replace("Id=\"rId1\"", "Id=\"rIdItems\"");
                // A second sheet relationship, with an absolute target that leads back to
                // xl/worksheets/sheet1.xml.
                member.bytes.replace(
                    "</Relationships>",
                    "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                    "2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>");
            }
            // The single Table sheet becomes two: firstName, listed first, through rIdItems, and
            // secondName through rId9.
            if (member.name == "book/Main.xml")
                member.bytes.replace("<sheet name=\"Table\" sheetId=\"1\" r:id=\"rId1\"/>",
                                     "<sheet name=\"" + firstName
                                         + "\" sheetId=\"2\" r:id=\"rIdItems\"/>"
                                           "<sheet name=\""
                                         + secondName + "\" sheetId=\"1\" r:id=\"rId9\"/>");
            if (member.name == "xl/worksheets/sheet1.xml")
                member.name = "sheets/items.XML"; // part names are found whatever their case
        }
        // Checks that the sheet list really was rewritten; index 2 is the workbook part, now named
        // book/Main.xml.
        QVERIFY(members[2].bytes.contains("rIdItems"));
        // The old sheet path is free after the rename, so a second sheet holding second.mgi is
        // placed there; index 4 of workbookMembers is that sheet's part.
        members.append(
            {"xl/worksheets/sheet1.xml", workbookMembers(header + row(2, text("A2", "second.mgi")))[4].bytes});
        QCOMPARE(readOut(zipOf(members)), out);
    }

    // A number cell is read by what its format shows: a date, a time or a
    // duration (a built-in format, or the workbook's own with a part of
    // one) is refused as what it shows; any other format shows the number,
    // which is taken.
    void readsNumbersByTheirFormat_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("out");
        // The refusal shows the value as its format would show it, with the date written year
        // first.
        const QString date = "refused at 2: Price: a date (%1), not a number: type the number";
        // Under built-in format 14, serial 46024 shows as 2026-01-02.
        QTest::newRow("built-in date") << QByteArray("numFmtId=\"14\"") << QByteArray("46024")
                                       << date.arg("2026-01-02");
        QTest::newRow("built-in date, a month and year")
            << QByteArray("numFmtId=\"17\"") << QByteArray("45296") << date.arg("2024-01-05");
        QTest::newRow("own date") << QByteArray("numFmtId=\"164\"") << QByteArray("45296") << date.arg("2024-01-05");
        QTest::newRow("own date, words in quotes beside it")
            << QByteArray("numFmtId=\"171\"") << QByteArray("46085") << date.arg("2026-03-04");
        // Serial 60 is a 29 February 1900 that spreadsheets count although that year had none; it
        // is shown as such and not moved to a neighbouring day.
        QTest::newRow("the 29 February that never was")
            << QByteArray("numFmtId=\"14\"") << QByteArray("60") << date.arg("1900-02-29");
        // The fraction .75 of a day is 18:00.
        QTest::newRow("built-in date and time")
            << QByteArray("numFmtId=\"22\"") << QByteArray("46024.75")
            << "refused at 2: Price: a date and time (2026-01-02 18:00:00), not a number: type the number";
        QTest::newRow("own date and time")
            << QByteArray("numFmtId=\"165\"") << QByteArray("46024.5")
            << "refused at 2: Price: a date and time (2026-01-02 12:00:00), not a number: type the number";
        // Half a day shows as noon.
        QTest::newRow("own time, AM/PM") << QByteArray("numFmtId=\"166\"") << QByteArray("0.5")
                                         << "refused at 2: Price: a time (12:00:00), not a number: type the number";
        // mm:ss counts as a time, and a quarter day shows as 06:00:00.
        QTest::newRow("minutes and seconds") << QByteArray("numFmtId=\"167\"") << QByteArray("0.25")
                                             << "refused at 2: Price: a time (06:00:00), not a number: type the number";
        // Durations show elapsed hours: 2 days give 48 hours, and 1.5 days give 36.
        QTest::newRow("built-in duration")
            << QByteArray("numFmtId=\"46\"") << QByteArray("2")
            << "refused at 2: Price: a duration (48:00:00), not a number: type the number";
        QTest::newRow("own duration") << QByteArray("numFmtId=\"168\"") << QByteArray("1.5")
                                      << "refused at 2: Price: a duration (36:00:00), not a number: type the number";
        // Format 9 is a percent, yet the stored 5 is taken as 5.
        QTest::newRow("percent") << QByteArray("numFmtId=\"9\"") << QByteArray("5") << "2: a.mgi||5";
        QTest::newRow("thousands") << QByteArray("numFmtId=\"3\"") << QByteArray("12345") << "2: a.mgi||12345";
        QTest::newRow("own currency") << QByteArray("numFmtId=\"169\"") << QByteArray("99999") << "2: a.mgi||99999";
        // Neither the d in the quoted " days" nor the bracketed colours make format 170 a date.
        QTest::newRow("own colours, a text in quotes")
            << QByteArray("numFmtId=\"170\"") << QByteArray("-3") << "2: a.mgi||-3";
        // An empty <v> gives an empty cell, even under a date format.
        QTest::newRow("no value") << QByteArray("numFmtId=\"14\"") << QByteArray() << "2: a.mgi||";
    }

    void readsNumbersByTheirFormat()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, value);
        QFETCH(QString, out);
        // The workbook's own formats start at 164; 164 escapes its dashes, while 170 and 171 hold
        // quoted text.
        const QByteArray formats = "<numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
                                   "<numFmt numFmtId=\"165\" formatCode=\"d/m/yy h:mm\"/>"
                                   "<numFmt numFmtId=\"166\" formatCode=\"h:mm AM/PM\"/>"
                                   "<numFmt numFmtId=\"167\" formatCode=\"mm:ss\"/>"
                                   "<numFmt numFmtId=\"168\" formatCode=\"[h]:mm:ss\"/>"
                                   "<numFmt numFmtId=\"169\" formatCode=\"#,##0 [$&#x20AC;-407]\"/>"
                                   "<numFmt numFmtId=\"170\" formatCode=\"[Red]0&quot; days&quot;;[Blue]\\-0\"/>"
                                   "<numFmt numFmtId=\"171\" formatCode=\"&quot;on &quot;dd mmm yyyy\"/>";
        // The first cell format is every unstyled cell's: a number's.
        const QByteArray cellFormats = "<xf numFmtId=\"0\"/><xf " + format + "/>";
        // Only C2 carries s="1", the format under test; A2 is unstyled.
        const QByteArray rows = header + row(2, text("A2", "a.mgi") + "<c r=\"C2\" s=\"1\"><v>" + value + "</v></c>");
        QCOMPARE(readOut(styledWorkbook(rows, formats, cellFormats)), "1: File|ItemName|Price\n" + out);
    }

    // A workbook that counts its days from 1904 says so; a text cell with a
    // date's format is a text.
    void readsDatesAsTheWorkbookCountsThem()
    {
        // B2 has the date format but holds inline text, so it raises no refusal. Under date1904,
        // C2's serial 0 is 1904-01-01.
        const QByteArray rows = header
                                + row(2, text("A2", "a.mgi")
                                             + "<c r=\"B2\" s=\"1\" t=\"inlineStr\"><is><t>1/2</t>"
                                               "</is></c><c r=\"C2\" s=\"1\"><v>0</v></c>");
        QCOMPARE(readOut(styledWorkbook(rows, {}, "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>",
                                        "<workbookPr date1904=\"1\"/>")),
                 "1: File|ItemName|Price\nrefused at 2: Price: a date (1904-01-01), not a number: type the number");
    }

    // No stretch of a part's XML without the end of its markup is held
    // longer than the bound, wherever it stands: a small file unpacks into
    // a comment of a gigabyte.
    void boundsEveryStretchOfXml_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("out");
        // 5000 bytes is over the bound of 4096 that the test sets.
        const QByteArray big(5000, 'c');
        const QString refused = "1: File|ItemName|Price\nrefused: the workbook is refused: xl/worksheets/sheet1.xml, "
                                "line %1: %2 longer than 4 KiB, more than any cell of a table needs";
        QTest::newRow("a comment") << header + "<!--" + big + "-->" << refused.arg(1).arg("a comment");
        QTest::newRow("a processing instruction")
            << header + "<?pi " + big + "?>" << refused.arg(1).arg("a processing instruction");
        QTest::newRow("blanks between rows, lines counted")
            << header + "\n\n" + QByteArray(5000, ' ') << refused.arg(3).arg("a text or blanks");
        // The whole tag, its attribute value included, counts as one stretch.
        QTest::newRow("an attribute value")
            << header + "<row r=\"2\" x=\"" + big + "\"/>" << refused.arg(1).arg("a tag and its attributes");
        QTest::newRow("a CDATA section") << header + "<![CDATA[" + big + "]]>" << refused.arg(1).arg("a CDATA section");
        // A text inside a cell that passes the bound is refused as that cell, by its column's
        // header and the cell-length message, and not as a stretch of the part.
        QTest::newRow("a cell's text, refused as the cell")
            << header + row(2, text("B2", big))
            << "1: File|ItemName|Price\nrefused at 2: ItemName: the cell holds more "
               "than 65536 characters";
        // Every stretch here, the <t> tag lengthened by a 3000-byte attribute among them, stays at
        // or under 4000 bytes, below 4096, so row 2 is read.
        QTest::newRow("within the bound, each stretch")
            << header + "<!--" + QByteArray(4000, 'c') + "--><?pi " + QByteArray(4000, 'c') + "?>"
                   + QByteArray(4000, ' ')
                   + row(2, text("B2", QByteArray(4000, 'n')).replace("<t>", "<t a=\"" + QByteArray(3000, 'v') + "\">"))
            << "1: File|ItemName|Price\n2: |" + QString(4000, u'n') + "|";
    }

    void boundsEveryStretchOfXml()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, out);
        WorkbookLimits limits;
        // The bound is lowered from its usual value so that 5000 bytes pass it.
        limits.markupBytes = 4096;
        QCOMPARE(readOut(workbookOf(rows), limits), out);
    }

    // The interruption is asked between the pieces the reader unpacks, and
    // what it throws ends the read at once, in the shared strings and in
    // the sheet alike.
    void endsAtAnInterruption_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        // 16 MiB of blanks is many times the 64 KiB piece, so the fifth ask comes well before the
        // part ends.
        const QByteArray blanks(16 << 20, ' ');
        QTest::newRow("in the sheet") << workbookOf(header + blanks + row(2, text("A2", "a.mgi")));
        // The blanks trail the last <si>, so the interruption comes while the shared strings are
        // being read.
        QTest::newRow("in the shared strings") << workbookOf(header, "<si><t>a</t></si>" + blanks);
    }

    void endsAtAnInterruption()
    {
        QFETCH(QByteArray, workbook);
        // A type of the test's own, so that the stop can be told apart from any refusal the reader
        // throws.
        struct Stop
        {
        };
        int asked = 0;
        WorkbookLimits limits;
        // Raised above the 16 MiB of blanks, so they are not refused as one stretch before the
        // fifth ask.
        limits.markupBytes = 32 << 20;
        // Counts each time the archive asks and throws on the fifth ask.
        const auto interruption = [&] {
            if (++asked == 5)
                throw Stop();
        };
        bool stopped = false;
        try {
            // The archive is built with the part count, the unpack limit and the interruption, and
            // the reader takes it ready made.
            XlsxReader reader(std::make_unique<ZipArchive>(workbook, limits.parts, limits.unpackedBytes, interruption),
                              limits);
            CsvRow row;
            while (reader.readRow(row)) {
            }
        } catch (const Stop &) {
            stopped = true;
        }
        QVERIFY(stopped);
        // Exactly five asks: once Stop is thrown, nothing catches it and asks again.
        QCOMPARE(asked, 5);
    }

    // What a row gives that apply cannot take is refused with the row and
    // the column's header (or the cell's name).
    void refusesCells_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("out");
        // t="e" marks a stored error; its text is named in the refusal.
        QTest::newRow("an error value")
            << header + row(4, cell("B4", "<f>foo()</f><v>#NAME?</v>", "e"))
            << "1: File|ItemName|Price\n"
               "refused at 4: ItemName: an error value, #NAME?, where the table had a value";
        QTest::newRow("a formula with no value")
            << header + row(2, cell("A2", "<f>A1</f>", "str"))
            << "1: File|ItemName|Price\nrefused at 2: File: a formula with no value saved; apply takes values, not formulas";
        // openpyxl saves a text that begins with = as a formula, its value
        // left empty: that is no value, not an empty name.
        QTest::newRow("a formula with an empty value")
            << header + row(2, cell("B2", "<f>1+1 new</f><v></v>"))
            << "1: File|ItemName|Price\nrefused at 2: ItemName: a formula with no value saved; apply takes values, not formulas";
        // t="d" stores a date as text. Column F has no header, so the cell's name, F2, is used.
        QTest::newRow("a date")
            << header + row(2, cell("F2", "<v>2026-01-02</v>", "d"))
            << "1: File|ItemName|Price\nrefused at 2: F2: a date (2026-01-02), not a number: type the number";
        // The workbook has no shared strings, so index 3 names none.
        QTest::newRow("no such shared string") << header + row(2, cell("C2", "<v>3</v>", "s"))
                                               << "1: File|ItemName|Price\nrefused at 2: Price: no shared string '3'";
        QTest::newRow("a bad boolean") << row(1, cell("A1", "<v>2</v>", "b")) << "refused at 1: A1: a boolean '2'";
        // 65537 characters is one over the limit for a cell.
        QTest::newRow("a cell too long")
            << header + row(2, text("B2", QByteArray(65537, 'n')))
            << "1: File|ItemName|Price\nrefused at 2: ItemName: the cell holds more than 65536 characters";
        // 70 cells of 60000 characters make 4,200,000, over the row's 4,194,304, while each cell
        // stays under 65536. The cells have no r, so they run from A1 to BR1.
        QTest::newRow("a row too long") << [] {
            QByteArray cells;
            for (int column = 1; column <= 70; ++column)
                cells += "<c t=\"inlineStr\"><is><t>" + QByteArray(60000, 'x') + "</t></is></c>";
            return row(1, cells);
        }() << "refused at 1: the row holds more than 4194304 characters";
        // Columns must rise within a row, so B after C is refused.
        QTest::newRow("cells out of order")
            << row(1, text("C1", "a") + text("B1", "b"))
            << "refused at 1: the workbook is damaged: xl/worksheets/sheet1.xml, line 1: "
               "cell B1 after C1";
        // XFD is the last column a sheet can have, and XFE lies past it.
        QTest::newRow("a cell past the last column")
            << row(1, text("XFE1", "a"))
            << "refused at 1: the workbook is damaged: xl/worksheets/sheet1.xml, "
               "line 1: a cell named 'XFE1'";
        // Row numbers must rise: the first row 2 is given and the repeat is refused, as an
        // EditorError rather than a CsvSyntaxError, so no row is printed.
        QTest::newRow("rows out of order") << row(2, text("A2", "a")) + row(2, text("A2", "b"))
                                           << "2: a\nrefused: the workbook is damaged: xl/worksheets/sheet1.xml, "
                                              "line 1: row 2 after row 2";
        // r must be a plain number.
        QTest::newRow("a row numbered wrong") << QByteArray("<row r=\"3!\"><c><v>1</v></c></row>")
                                              << "refused: the workbook is damaged: xl/worksheets/sheet1.xml, line 1: "
                                                 "a row numbered '3!'";
        // </c> closes <v>, and the XML reader's own mismatch message comes through.
        QTest::newRow("not XML") << row(1, "<c><v>1</c>")
                                 << "refused at 1: the workbook is damaged: xl/worksheets/sheet1.xml, line 1: "
                                    "Opening and ending tag mismatch";
        // 70 nested <r> elements, inside <is>, <c>, the row, <sheetData> and <worksheet>, go well
        // past 64 levels.
        QTest::newRow("nested too deep")
            << row(1, QByteArray("<c><is>") + QByteArray("<r>").repeated(70) + QByteArray("</r>").repeated(70)
                          + "</is></c>")
            << "refused at 1: the workbook is damaged: xl/worksheets/sheet1.xml, line 1: elements nested deeper than 64";
    }

    void refusesCells()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, out);
        QCOMPARE(readOut(workbookOf(rows)), out);
    }

    // What is no workbook, or a damaged or hostile one, is refused before a
    // row is given, with what is wrong.
    void refusesWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("out");
        // A complete workbook that holds only the header row.
        const QByteArray good = workbookOf(header);
        QTest::newRow("no zip") << QByteArray("File,ItemName\n")
                                << "refused: not a workbook: the file is no zip archive";
        QTest::newRow("empty") << QByteArray() << "refused: not a workbook: the file is no zip archive";
        // Half the archive loses the central directory at its end, so it reads as no zip at all.
        QTest::newRow("cut short") << good.left(good.size() / 2)
                                   << "refused: not a workbook: the file is no zip archive";
        QTest::newRow("a zip of no workbook")
            << zipOf({{"a.txt", "a"}}) << "refused: not a workbook: it has no part xl/workbook.xml";
        // The members are stored, not deflated, so "a.mgi" appears literally in the archive and
        // can be patched.
        QList<ZipEntry> stored = workbookMembers(header + row(2, text("A2", "a.mgi")));
        for (ZipEntry &member : stored)
            member.deflated = false;
        // The CRC mismatch comes to light only after row 2 has been given with b.mgi, so that row
        // is printed before the refusal.
        QTest::newRow("a member's bytes changed")
            << patched(zipOf(stored), "a.mgi", "b.mgi")
            << "1: File|ItemName|Price\n2: b.mgi||\n"
               "refused: xl/worksheets/sheet1.xml: the workbook's zip archive is damaged (CRC error)";
        QTest::newRow("a document type declaration")
            <<
            [] {
                QList<ZipEntry> members = workbookMembers(header);
                // Index 4 is the sheet part; a document type declaration with an internal entity
                // is refused outright, before any row.
                members[4].bytes.replace("<worksheet", "<!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]><worksheet");
                return zipOf(members);
            }()
            << "refused: the workbook is damaged: xl/worksheets/sheet1.xml, line 1: a document type declaration, "
               "which no workbook holds";
        QTest::newRow("no sheet") << [] {
            QList<ZipEntry> members = workbookMembers(header);
            // Removing the only <sheet> from the workbook part leaves the list empty.
            members[2].bytes.replace(QByteArray("<sheet name=\"Table\" sheetId=\"1\" r:id=\"rId1\"/>"), QByteArray());
            return zipOf(members);
        }() << "refused: the workbook has no sheet";
        QTest::newRow("too many parts") << [] {
            QList<ZipEntry> members = workbookMembers(header);
            // 10000 empty extra members, added to the workbook's own parts, take the count past
            // 10000.
            for (int i = 0; i < 10000; ++i)
                members.append({"docProps/" + QByteArray::number(i), QByteArray(), false});
            return zipOf(members);
        }() << "refused: the workbook holds more than 10000 parts, more than any spreadsheet writes";
    }

    // What a workbook unpacks to is counted as it is inflated, for all its
    // parts together, and reading stops at the limit, whatever sizes the
    // archive declares.
    void stopsAtTheUnpackLimit_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("out");
        const QByteArray sheet = "xl/worksheets/sheet1.xml";
        // The 1 MiB in the message is the limits.unpackedBytes set below.
        const QString refused =
            "1: File|ItemName|Price\nrefused: the workbook unpacks to more than 1 MiB, more than any "
            "table mgi reads";
        // 1,000,000 blanks plus the other parts stay under 1,048,576 bytes.
        QTest::newRow("within the limit") << spaciousSheet(1000 * 1000) << "1: File|ItemName|Price\n2: a.mgi||";
        // 1,048,576 blanks alone reach 1 MiB, so with the other parts the sum goes over.
        QTest::newRow("over it") << spaciousSheet(1 << 20) << refused;
        // 16 MiB of blanks declared as 5000 bytes are still refused: the count goes by the bytes
        // inflated, not by the size declared.
        QTest::newRow("over it, declaring less") << declaringSize(spaciousSheet(1 << 24), sheet, 5000) << refused;
        // A declared size of 0 gets around the count no better.
        QTest::newRow("over it, declaring nothing") << declaringSize(spaciousSheet(1 << 24), sheet, 0) << refused;
    }

    void stopsAtTheUnpackLimit()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, out);
        WorkbookLimits limits;
        // One limit, 1 MiB, covers all parts together.
        limits.unpackedBytes = 1 << 20;
        limits.markupBytes = 1 << 24; // the blanks stand for any part
        QCOMPARE(readOut(workbook, limits), out);
    }

    // QTest pairs this slot with refusesWorkbooks_data by name, so where it stands in the class
    // changes nothing.
    void refusesWorkbooks()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, out);
        QCOMPARE(readOut(workbook), out);
    }
};

// Runs every slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(XlsxReaderTest)
#include "tst_xlsxreader.moc"
