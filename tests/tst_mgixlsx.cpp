// mgi table's workbook, read back here as a spreadsheet reads it: its zip by
// libzip, its sheets' XML by QXmlStreamReader, without mgi's own writer. The
// workbooks LibreOffice and Gnumeric saved of it (tests/data) are read the
// same way, so that what a spreadsheet keeps of it is checked without one.

#include "tests/support/ItemBytes.h"
#include "tests/support/MgiFolder.h"
#include "tests/support/MgiRecords.h"
#include "tests/support/MgiRun.h"
#include "tests/support/TempWorkingDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

#include <zip.h>

namespace {

// The parts of a zip file by name.
QMap<QString, QByteArray> partsOf(const QString &path)
{
    QMap<QString, QByteArray> parts;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t info;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file || zip_stat_index(archive, zip_uint64_t(i), 0, &info) != 0)
            continue;
        QByteArray bytes(qsizetype(info.size), '\0');
        if (zip_fread(file, bytes.data(), info.size) == zip_int64_t(info.size))
            parts.insert(QString::fromUtf8(info.name), bytes);
        zip_fclose(file);
    }
    zip_discard(archive);
    return parts;
}

// A text as the workbook holds it, read: "_x0001_" is the character it names.
QString decoded(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).sliced(at, match.capturedStart() - at);
        out += QChar(match.captured(1).toUShort(nullptr, 16));
        at = match.capturedEnd();
    }
    out += QStringView(text).sliced(at);
    return out;
}

struct Cell
{
    QString type; // "s" shared, "inlineStr", "str", "b", "n" or empty for a number
    int style = 0;
    QString value;

    bool isText() const { return type == u"s" || type == u"inlineStr" || type == u"str"; }
};

struct Column
{
    int first = 0, last = 0; // from 0
    int style = -1;
    double width = 0;
};

struct Validation
{
    QString type, ranges, formula, showError, errorStyle;
};

struct Sheet
{
    QString name, state;
    QMap<std::pair<int, int>, Cell> cells; // by row and column, from 0
    int rows = 0;                          // <row> elements
    QList<Column> columns;
    QString frozenRows; // the pane's ySplit when it is frozen
    QString filter;
    QList<Validation> validations;

    const Cell *cell(int row, int column) const
    {
        const auto it = cells.find({row, column});
        return it == cells.end() ? nullptr : &*it;
    }
    int columnOf(const QString &header) const
    {
        for (int c = 0; cell(0, c); ++c)
            if (cell(0, c)->value == header)
                return c;
        return -1;
    }
    const Column *column(int c) const
    {
        for (const Column &column : columns)
            if (column.first <= c && c <= column.last)
                return &column;
        return nullptr;
    }
};

struct Workbook
{
    QList<Sheet> sheets;
    QStringList formats; // each cell style's number format ("@", "General", ...)

    bool isText(int style) const { return style >= 0 && style < formats.size() && formats[style] == u"@"; }
};

// "AJ12" as row 11, column 35.
std::pair<int, int> cellAt(const QString &ref)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    return {ref.mid(i).toInt() - 1, column - 1};
}

QString textOf(QXmlStreamReader &xml)
{
    // The text of an element's <t> children, runs of rich text joined.
    QString text;
    const QStringView end = xml.name();
    const QString endName = end.toString();
    while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == endName)) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText();
    }
    return decoded(text);
}

Workbook workbookOf(const QString &path)
{
    const auto parts = partsOf(path);
    Workbook book;

    QStringList shared;
    QXmlStreamReader strings(parts.value(QStringLiteral("xl/sharedStrings.xml")));
    while (strings.readNextStartElement() || !strings.atEnd()) {
        if (strings.isStartElement() && strings.name() == u"si")
            shared += textOf(strings);
        else if (!strings.isStartElement())
            strings.readNext();
    }

    QMap<int, QString> numberFormats{{0, "General"}, {49, "@"}};
    QXmlStreamReader styles(parts.value(QStringLiteral("xl/styles.xml")));
    bool inCellStyles = false;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isStartElement() && styles.name() == u"numFmt")
            numberFormats[styles.attributes().value("numFmtId").toInt()] =
                styles.attributes().value("formatCode").toString();
        else if (styles.name() == u"cellXfs")
            inCellStyles = styles.isStartElement();
        else if (inCellStyles && styles.isStartElement() && styles.name() == u"xf")
            book.formats += numberFormats.value(styles.attributes().value("numFmtId").toInt(), "?");
    }

    QMap<QString, QString> targets;
    QXmlStreamReader relations(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relations.atEnd())
        if (relations.readNext() == QXmlStreamReader::StartElement && relations.name() == u"Relationship")
            targets[relations.attributes().value("Id").toString()] = relations.attributes().value("Target").toString();

    QXmlStreamReader workbook(parts.value(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        if (workbook.readNext() != QXmlStreamReader::StartElement || workbook.name() != u"sheet")
            continue;
        Sheet sheet;
        const auto attributes = workbook.attributes();
        sheet.name = attributes.value("name").toString();
        sheet.state = attributes.value("state").toString();
        QString target = targets.value(
            attributes
                .value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), "id")
                .toString());
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;

        QXmlStreamReader xml(parts.value(target));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            if (xml.name() == u"row") {
                ++sheet.rows;
            } else if (xml.name() == u"c") {
                Cell cell{a.value("t").toString(), a.value("s").toInt(), {}};
                const auto at = cellAt(a.value("r").toString());
                while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"v")
                        cell.value = xml.readElementText();
                    else if (xml.isStartElement() && xml.name() == u"is")
                        cell.value = textOf(xml);
                }
                if (cell.type == u"s")
                    cell.value = shared.value(cell.value.toInt());
                else if (cell.type == u"str")
                    cell.value = decoded(cell.value);
                sheet.cells.insert(at, cell);
            } else if (xml.name() == u"col") {
                sheet.columns +=
                    Column{a.value("min").toInt() - 1, a.value("max").toInt() - 1,
                           a.hasAttribute("style") ? a.value("style").toInt() : -1, a.value("width").toDouble()};
            } else if (xml.name() == u"pane" && a.value("state").startsWith(u"frozen")) {
                sheet.frozenRows = a.value("ySplit").toString();
            } else if (xml.name() == u"autoFilter") {
                sheet.filter = a.value("ref").toString();
            } else if (xml.name() == u"dataValidation") {
                Validation validation{a.value("type").toString(),
                                      a.value("sqref").toString(),
                                      {},
                                      a.value("showErrorMessage").toString(),
                                      a.value("errorStyle").toString()};
                while (xml.readNextStartElement())
                    if (xml.name() == u"formula1")
                        validation.formula = xml.readElementText();
                    else
                        xml.skipCurrentElement();
                sheet.validations += validation;
            }
        }
        book.sheets += sheet;
    }
    return book;
}

// Names that a spreadsheet reading a CSV takes for something else: numbers,
// dates, times, formulas, a leading quote, the workbook's own escapes.
const char *const trickyNames[] = {"007", "0042", "1e5",     "3/4",           "12:30",    "50%",
                                   "(5)", "$5",   "'quoted", "false",         "=1+1",     "=A1",
                                   "-5",  "+5",   "@SUM(1)", " blank before", "a_x0041_b"};

// Two digits, so that the files sort as their rows do.
QString paddedFileNameOf(int i)
{
    return QStringLiteral("r%1.mgi").arg(i, 2, 10, QChar(u'0'));
}

// The records of the workbooks: one with each tricky name, one whose 800
// digits are all decimal, one with control characters in a name, and the
// records no table may change a byte of.
struct TableRecord
{
    QByteArray bytes;
    QString itemName; // as its cell shows it
};

QList<TableRecord> tableRecords()
{
    QList<TableRecord> records;
    for (const char *name : trickyNames)
        records.append({with(namedRecord(), 153, QByteArray(name) + '\0'), QString::fromUtf8(name)});
    records.append({QByteArray(400, '\x12'), QString()});
    records.append({with(namedRecord(), 153, QByteArray("tab\there\\", 10)), QStringLiteral("tab\\x09here\\\\")});
    for (const NamedBytes &odd : oddRecords())
        records.append({odd.bytes, QString()});
    return records;
}

// The keys whose cells are numbers; every other column holds text.
bool isNumberColumn(const QString &key)
{
    static const QStringList textKeys{"File",      "UnidName",   "ItemName",    "Quality", "Identified", "EquipPlace",
                                      "ItemClass", "Graphic",    "Prefix",      "Suffix",  "MagicStuff", "Spell",
                                      "MagicSpec", "CombatSpec", "AdditDamage", "Bytes"};
    return !textKeys.contains(key);
}

// The lines of the default name list each coded list offers, by the table
// in the README.
QStringList defaultLines(int first, int last)
{
    QStringList lines = QString::fromLatin1(contentsOf(defaultNameListPath())).split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines.mid(first, last - first + 1);
}

// A CSV text's cells (RFC 4180), read here apart from mgi's reader.
QList<QStringList> cellsOf(const QByteArray &csv)
{
    const QString text = QString::fromUtf8(csv);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
            cell += text[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (quoted || (c != u',' && c != u'\n'))
            cell += c;
        else if (c == u',')
            row += std::exchange(cell, QString());
        else
            rows += std::exchange(row, QStringList()) + QStringList{std::exchange(cell, QString())};
    }
    return rows;
}

// A name in the table's form: control characters as \xHH, a backslash as \\.
QString escapedName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QChar(u'0'));
        else if (u == u'\\')
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
}

} // namespace

class MgiXlsxTest : public QObject, private MgiFolder
{
    Q_OBJECT

    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // mgi with its temporary folder one of the test's, so that what it
    // leaves there shows, and no file larger than the limit (KiB; 0: none).
    MgiRun mgiWithTemporaryFolder(const QStringList &arguments, const QString &temporary, int sizeLimitKiB = 0) const
    {
        const EnvironmentSetting temporaryFolder("TMPDIR", QFile::encodeName(temporary));
        std::optional<FileSizeLimit> limit;
        if (sizeLimitKiB != 0)
            limit.emplace(sizeLimitKiB);
        return mgi(arguments);
    }

    // The CSV table's cells of the same files, as mgi writes them, but the
    // names: those as `show --json` reads them, in the table's escapes,
    // since a CSV may write a name another way to keep it from a
    // spreadsheet's guesses.
    QList<QStringList> csvCells(const QStringList &files) const
    {
        QList<QStringList> rows = cellsOf(mgi(QStringList{"table"} + files).out);
        const QList<QByteArray> shown = mgi(QStringList{"show", "--json"} + files).out.split('\n');
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonObject fields = QJsonDocument::fromJson(shown.value(r - 1)).object().value("fields").toObject();
            rows[r][0] = files[r - 1];
            for (const char *key : {"UnidName", "ItemName"})
                rows[r][rows[0].indexOf(key)] = escapedName(fields.value(key).toString());
        }
        return rows;
    }

    // What every workbook of the records must hold, also after a spreadsheet
    // saved it: the rows of the CSV, typed, the names as they were.
    // A workbook another program saved (tests/data) holds the columns mgi's
    // table had when it was made: a field added since is not among them, and
    // the others are held to their cells all the same.
    enum class Columns { All, ThoseSaved };

    void checkCells(const Workbook &book, const QStringList &files, const QList<TableRecord> &records,
                    Columns columns = Columns::All) const
    {
        QVERIFY(!book.sheets.isEmpty());
        const Sheet &sheet = book.sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Table"));
        const QList<QStringList> csv = csvCells(files);
        QCOMPARE(csv.size(), 1 + records.size());
        const QStringList &header = csv.first();
        // The sheet's column of each of the table's, -1 for one it has not.
        QList<int> at(header.size(), -1);
        int sheetColumns = 0;
        for (; sheet.cell(0, sheetColumns); ++sheetColumns) {
            const QString name = sheet.cell(0, sheetColumns)->value;
            const qsizetype c = header.indexOf(name);
            QVERIFY2(c >= 0 && (sheetColumns == 0 || c > header.indexOf(sheet.cell(0, sheetColumns - 1)->value)),
                     qPrintable("a column the table does not have there: " + name));
            at[c] = sheetColumns;
        }
        if (columns == Columns::All)
            QCOMPARE(sheetColumns, header.size());
        for (const char *needed : {"File", "Bytes"})
            QVERIFY2(at[header.indexOf(QLatin1String(needed))] >= 0, needed);
        for (int r = 1; r < csv.size(); ++r) {
            for (int c = 0; c < header.size(); ++c) {
                if (at[c] < 0)
                    continue;
                const QString where = QStringLiteral("row %1, %2").arg(r).arg(header[c]);
                const Cell *cell = sheet.cell(r, at[c]);
                QString expected = csv[r][c];
                if (header[c] == u"ItemName" && !records[r - 1].itemName.isNull())
                    QCOMPARE(expected, records[r - 1].itemName);
                if (expected.isEmpty()) { // Quality that no button shows
                    QVERIFY2(!cell || cell->value.isEmpty(), qPrintable(where));
                    continue;
                }
                QVERIFY2(cell, qPrintable(where));
                QVERIFY2(cell->isText() != isNumberColumn(header[c]), qPrintable(where + ": " + cell->type));
                if (cell->isText())
                    QVERIFY2(cell->value == expected, qPrintable(where + ": " + cell->value));
                else
                    QVERIFY2(cell->value.toDouble() == expected.toDouble(), qPrintable(where + ": " + cell->value));
            }
        }
        // What a user types later into a text column stays text.
        for (int c = 0; c < header.size(); ++c) {
            if (at[c] < 0 || isNumberColumn(header[c]))
                continue;
            const Column *column = sheet.column(at[c]);
            QVERIFY2(column && book.isText(column->style), qPrintable(header[c]));
        }
    }

    // How far down a drop-down reaches: mgi's own to the sheet's last row, a
    // spreadsheet's as it saved it (Calc to the rows it holds).
    enum class Reach { WholeColumn, AsSaved };

    // The drop-downs: each coded column offers its list's lines from the
    // hidden sheet, and lets any other text through.
    void checkDropDowns(const Workbook &book, Reach reach) const
    {
        QCOMPARE(book.sheets.size(), 2);
        const Sheet &sheet = book.sheets.first();
        const Sheet &lists = book.sheets[1];
        QCOMPARE(lists.name, QStringLiteral("Lists"));
        if (reach == Reach::WholeColumn)
            QCOMPARE(lists.state, QStringLiteral("hidden"));
        QCOMPARE(sheet.validations.size(), 10);
        struct Offered
        {
            const char *key;
            int first, last; // lines of the default list
        };
        for (const Offered &offered : {Offered{"EquipPlace", 2, 8}, Offered{"ItemClass", 10, 13},
                                       Offered{"Graphic", 40, 265}, Offered{"Spell", 267, 318}}) {
            const int column = sheet.columnOf(offered.key);
            // Columns AJ to AS: two letters.
            const QString letters = QString(QChar(u'A' + column / 26 - 1)) + QChar(u'A' + column % 26);
            const auto validation =
                std::find_if(sheet.validations.begin(), sheet.validations.end(),
                             [&](const Validation &v) { return v.ranges.startsWith(letters + "2:"); });
            QVERIFY2(validation != sheet.validations.end(), offered.key);
            QCOMPARE(validation->type, QStringLiteral("list"));
            if (reach == Reach::WholeColumn)
                QCOMPARE(validation->ranges, letters + "2:" + letters + "1048576");
            else
                QVERIFY2(validation->ranges.startsWith(letters + "2:" + letters), qPrintable(validation->ranges));
            // A message of style "information" takes any text after it, and
            // only with its message on does every spreadsheet keep it.
            QVERIFY2(validation->showError == u"1" || validation->showError == u"true", offered.key);
            QCOMPARE(validation->errorStyle, QStringLiteral("information"));
            const QRegularExpression range(QStringLiteral("^Lists!\\$([A-Z]+)\\$2:\\$\\1\\$(\\d+)$"));
            const auto match = range.match(validation->formula);
            QVERIFY2(match.hasMatch(), qPrintable(validation->formula));
            const int listColumn = cellAt(match.captured(1) + "1").second;
            QCOMPARE(lists.cell(0, listColumn)->value, QString(offered.key));
            QStringList offeredLines;
            for (int row = 1; row < match.captured(2).toInt(); ++row)
                offeredLines += lists.cell(row, listColumn)->value;
            QCOMPARE(offeredLines, defaultLines(offered.first, offered.last));
            QVERIFY(!lists.cell(match.captured(2).toInt(), listColumn));
        }
    }

private slots:
    void init() { makeFolder(); }

    void theWorkbookHoldsTheTableTyped()
    {
        withDefaultNames();
        const QList<TableRecord> records = tableRecords();
        const QStringList files = writeRecords(records, Age::New, paddedFileNameOf);
        const MgiRun run = mgi(QStringList{"table", "-o", "t.xlsx"} + files);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        if (const QString keep = qEnvironmentVariable("MGIXLSX_KEEP_TABLES"); !keep.isEmpty()) {
            QFile::remove(keep + "/table.xlsx");
            QVERIFY(QFile::copy(path("t.xlsx"), keep + "/table.xlsx"));
        }
        const Workbook book = workbookOf(path("t.xlsx"));
        checkCells(book, files, records);

        const Sheet &sheet = book.sheets.first();
        QCOMPARE(sheet.rows, 1 + records.size()); // a row a record, no formatted empty ones
        QCOMPARE(sheet.frozenRows, QStringLiteral("1"));
        QCOMPARE(sheet.filter, QStringLiteral("A1:%1%2").arg(columnLetters(tableColumns)).arg(1 + records.size()));
        // Each cell carries the text format too: a cell's own style is read first.
        const Cell *name = sheet.cell(1, sheet.columnOf("ItemName"));
        QVERIFY(name && book.isText(name->style));
        QCOMPARE(sheet.cell(1, sheet.columnOf("Graphic"))->value, QStringLiteral("0A Scimitar"));
        for (const char *key : {"File", "ItemName", "Price"}) {
            const Column *column = sheet.column(sheet.columnOf(key));
            QVERIFY2(column && column->width >= 8 && column->width <= 50, key);
        }
        const Column *price = sheet.column(sheet.columnOf("Price"));
        QVERIFY(!book.isText(price->style));

        checkDropDowns(book, Reach::WholeColumn);
    }

    // Without a name list the codes are bare and nothing is offered.
    void withoutNamesNothingIsOffered()
    {
        write("a.mgi", namedRecord());
        const MgiRun run = mgi({"table", "-o", "t.XLSX", "a.mgi"});
        QCOMPARE(run.status, 0);
        const Workbook book = workbookOf(path("t.XLSX"));
        QVERIFY(!book.sheets.isEmpty());
        const Sheet &sheet = book.sheets.first();
        QCOMPARE(sheet.cell(1, sheet.columnOf("Graphic"))->value, QStringLiteral("0A"));
        QVERIFY(sheet.validations.isEmpty());
    }

    // LibreOffice and Gnumeric opened the workbook and saved it again
    // (tests/data/make-xlsx-tables): every name is still the text it was,
    // every number the number, the Bytes their 800 digits, every drop-down
    // there.
    void aSpreadsheetSavesItBackUnchanged_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::newRow("LibreOffice Calc") << "calc-saved.xlsx";
        QTest::newRow("Gnumeric") << "gnumeric-saved.xlsx";
    }

    void aSpreadsheetSavesItBackUnchanged()
    {
        QFETCH(QString, saved);
        withDefaultNames();
        const QList<TableRecord> records = tableRecords();
        const QStringList files = writeRecords(records, Age::New, paddedFileNameOf);
        const Workbook book = workbookOf(QStringLiteral(MGIXLSX_DATA "/") + saved);
        checkCells(book, files, records, Columns::ThoseSaved);
        // And the drop-downs with it, though Gnumeric shows the sheet of
        // their lists.
        checkDropDowns(book, Reach::AsSaved);
    }

    // A sheet of many rows is deflated in pieces, on several threads: it
    // reads back whole, each row in its place, past libzip's check of its
    // sum and through mgi's own reader, which finds nothing changed.
    void aLongSheetReadsBackWhole()
    {
        withDefaultNames();
        QStringList files;
        for (int i = 0; i < 1500; ++i) {
            files += paddedFileNameOf(i);
            write(files.constLast(), patternBytes(400, quint32(5000 + i)));
        }
        const MgiRun run = mgi(QStringList{"table", "-o", "t.xlsx"} + files);
        QCOMPARE(run.err, QByteArray());
        const Sheet sheet = workbookOf(path("t.xlsx")).sheets.value(0);
        QCOMPARE(sheet.rows, 1 + files.size());
        const int bytes = sheet.columnOf("Bytes");
        for (int i = 0; i < files.size(); ++i) {
            const Cell *file = sheet.cell(i + 1, 0);
            const Cell *record = sheet.cell(i + 1, bytes);
            QVERIFY2(file && file->value == files[i], qPrintable(files[i]));
            QVERIFY2(record && record->value == patternBytes(400, quint32(5000 + i)).toHex().toUpper(),
                     qPrintable(files[i]));
        }
        for (const QString &file : files)
            makeOld(path(file));
        const MgiRun apply = mgi({"apply", "t.xlsx"});
        QCOMPARE(apply.err, QByteArray());
        QCOMPARE(apply.status, 0);
        for (const QString &file : files)
            QVERIFY2(QFileInfo(path(file)).lastModified() == oldTime, qPrintable(file));
    }

    // -o OUT.xlsx puts the workbook in the old file's place only whole, as a
    // CSV table is put; --xlsx sends it to the output. Nothing is left in
    // the temporary folder either way.
    void theWorkbookGoesWhereATableGoes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("sizeLimitKiB"); // the largest file mgi may write; 0 for none
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("replaces the old file") << QStringList{"-o", "t.xlsx"} << 0 << QByteArray();
        QTest::newRow("to the output") << QStringList{"--xlsx"} << 0 << QByteArray();
        QTest::newRow("into a missing folder")
            << QStringList{"-o", "none/t.xlsx"} << 0 << QByteArray("mgi: none/t.xlsx: Invalid filename.\n");
        // Past the limit a write fails with EFBIG, the signal that would end
        // the program ignored: the workbook's own file in the temporary
        // folder fails first.
        QTest::newRow("a write fails part-way")
            << QStringList{"-o", "t.xlsx"} << 20 << QByteArray("mgi: t.xlsx: I/O error 27.\n");
        QTest::newRow("not with --tsv")
            << QStringList{"-o", "t.xlsx", "--tsv"} << 0
            << QByteArray("mgi: table: --tsv is for a CSV table, not a workbook (see: mgi help table).\n");
    }

    void theWorkbookGoesWhereATableGoes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, sizeLimitKiB);
        QFETCH(QByteArray, message);
        withDefaultNames();
        QStringList files;
        for (int i = 0; i < 200; ++i) {
            files += paddedFileNameOf(i);
            write(files.constLast(), patternBytes(400, quint32(700 + i)));
        }
        const QByteArray old = "an old file";
        write("t.xlsx", old);
        const QString temporary = path("tmp");
        QVERIFY(QDir().mkpath(temporary));

        const MgiRun run = mgiWithTemporaryFolder(QStringList{"table"} + arguments + files, temporary, sizeLimitKiB);
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, message.isEmpty() ? 0 : 2);
        QCOMPARE(entries(temporary), QStringList());
        QStringList expected = QStringList{"Data.txt", "t.xlsx"} + files;
        expected.sort();
        QCOMPARE(entries(m_dir->path()), expected);
        if (!message.isEmpty()) {
            QCOMPARE(contentsOf(path("t.xlsx")), old);
            return;
        }
        QByteArray book;
        if (arguments.contains("--xlsx")) {
            QCOMPARE(contentsOf(path("t.xlsx")), old);
            book = run.out;
            write("out.xlsx", book);
        } else {
            QCOMPARE(run.out, QByteArray());
            book = contentsOf(path("t.xlsx"));
            write("out.xlsx", book);
        }
        QVERIFY(book.startsWith("PK\x03\x04"));
        const Sheet sheet = workbookOf(path("out.xlsx")).sheets.value(0);
        QCOMPARE(sheet.rows, 1 + files.size());
        QCOMPARE(sheet.cell(200, 0)->value, files.constLast());
    }
};

QTEST_GUILESS_MAIN(MgiXlsxTest)
#include "tst_mgixlsx.moc"
