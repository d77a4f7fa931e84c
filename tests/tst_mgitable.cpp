// mgi table, apply and check run as users run them, over records made here:
// a table goes out, is edited as spreadsheets edit it, and comes back.

#include "tests/support/CodedListLayout.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/MgiFolder.h"
#include "tests/support/MgiRecords.h"
#include "tests/support/MgiRun.h"
#include "tests/support/TempWorkingDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// A table as rows of cells, read and written here without mgi's own reader
// and writer, so that a fault in them shows rather than cancels out.
using Table = QList<QStringList>;
using TableEdit = std::function<void(Table &)>;

// This is a CSV reader of its own. A leading U+FEFF is dropped. Inside quotes, a doubled quote
// gives one quote, and separators and line ends are kept. Outside quotes, CR LF, a lone CR and a
// lone LF each end a row. An empty line becomes a row of one empty cell. For example, a,"b""c"
// followed by LF reads as {"a", "b\"c"}.
Table cellsOf(const QByteArray &csv, QChar separator = u',')
{
    QString text = QString::fromUtf8(csv);
    if (text.startsWith(u'\uFEFF'))
        text.remove(0, 1);
    Table rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Only inside a quoted cell is a pair of quotes one literal quote; a single quote ends
            // the quoting.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                cell += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"') {
            // A quote outside quoting opens quoting even in the middle of a cell, and its text
            // joins the same cell.
            quoted = true;
        } else if (c == separator) {
            row += std::exchange(cell, QString());
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one line end and not two, so a CR LF table has no empty rows between
            // its lines.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row += std::exchange(cell, QString());
            rows += std::exchange(row, QStringList());
        } else {
            cell += c;
        }
    }
    // A last row without a line end is still kept. Text ending in a line end adds nothing here.
    if (!cell.isEmpty() || !row.isEmpty())
        rows += row + QStringList{cell};
    return rows;
}

// This is how csvOf writes a table. The default is comma-separated with LF endings and no
// byte-order mark.
struct CsvForm
{
    QChar separator = u',';
    QByteArray lineEnd = "\n";
    QByteArray start; // a byte-order mark, or nothing
};

// Only a cell holding the separator, a quote, CR or LF is quoted, with its quotes doubled. Every
// row, the last one included, ends in lineEnd. A cell beginning with ' or = goes out as it is.
QByteArray csvOf(const Table &rows, const CsvForm &form = {})
{
    QByteArray out = form.start;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (QString cell : row) {
            const bool quote =
                cell.contains(form.separator) || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r');
            if (quote)
                cell = u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
            cells += cell;
        }
        out += cells.join(form.separator).toUtf8() + form.lineEnd;
    }
    return out;
}

// What LibreOffice Calc makes of a table it opens and saves as CSV in a
// locale that separates with ';': a cell of digits read as a number and so
// written without its leading zeros ("03" becomes 3; 800 digits of a record
// of zeros are too many for a number and stay text), true and false as TRUE
// and FALSE, those and empty cells unquoted, every other cell quoted. Lines
// end in CR LF here, the other end of line a spreadsheet may write: the
// Calc that re-saved tests/data/calc-*.csv ended them with LF.
QByteArray asCalcSavesIt(const QByteArray &csv)
{
    // A cell of at most 15 digits becomes a number, so "03" is written as 3. Longer digit runs,
    // such as a Bytes cell, stay text and are quoted like any other non-empty cell.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QByteArray out;
    for (const QStringList &row : cellsOf(csv)) {
        QStringList cells;
        for (QString cell : row) {
            if (cell == u"true" || cell == u"false")
                cell = cell.toUpper();
            else if (cell.size() <= 15 && digits.match(cell).hasMatch())
                cell = QString::number(cell.toULongLong());
            else if (!cell.isEmpty())
                cell = u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
            cells += cell;
        }
        // Semicolons separate the cells and every line ends in CR LF, as in a locale that writes
        // ';' between cells.
        out += cells.join(u';').toUtf8() + "\r\n";
    }
    return out;
}

// Row 0 is the header. A key is found by its exact text, so case matters here.
int columnOf(const Table &table, const QString &key)
{
    return int(table.constFirst().indexOf(key));
}

// The value is set by the row index into the Table and by the column whose header is key.
void setCell(Table &table, int row, const QString &key, const QString &value)
{
    table[row][columnOf(table, key)] = value;
}

QList<QByteArray> linesOf(const QByteArray &text)
{
    // Splitting on LF leaves one empty piece after a final LF, and that piece is dropped. For
    // example, "a\nb\n" gives {"a", "b"}. A CR stays at the end of its line.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The records of the tables that LibreOffice re-saves.
QList<NamedBytes> recordsForCalc()
{
    // namedRecord() comes first, so its row is row 1 of the table, which is where calcEdits are
    // applied.
    return QList<NamedBytes>{{QStringLiteral("named"), namedRecord()}} + oddRecords();
}

// The cells the edited tables change, on the row of namedRecord(): a number,
// a code as a bare code that Calc shortens to one digit, a flag.
struct CellEdit
{
    // This is the header text of the column to change.
    const char *key;
    const char *cell;
    // This is the first byte of the record that the edit changes.
    int offset;
    // These are the bytes the record must hold there after apply.
    QByteArray bytes;
};
// 1234 is 0x04D2, stored as D2 04 00 in Price's three bytes at 228. "05" is a hexadecimal
// EquipPlace code that Calc writes back as 5. "false" clears byte 84.
const CellEdit calcEdits[] = {
    {"Price", "1234", 228, QByteArray("\xD2\x04\0", 3)},
    {"EquipPlace", "05", 217, "\x05"},
    {"Identified", "false", 84, QByteArray(1, '\0')},
};

// The default name list with lines whose first two characters read as
// another code than the one their list shows them for: a decimal line is
// matched by its second digit alone ("11 Hand" by 1, though "11" is 17 in
// hexadecimal), and a hexadecimal line in lower case is never matched.
QByteArray namesOfOtherForms()
{
    // Lines are picked by their index in the default list, so a change in that file's line order
    // moves these edits onto other lists.
    QList<QByteArray> lines = contentsOf(defaultNameListPath()).split('\n');
    lines[3] = "11 Hand";      // EquipPlace
    lines[10] = "90 Common";   // ItemClass
    lines[31] = "A3 Poison";   // AdditDamage
    lines[41] = "0a Scimitar"; // Graphic
    return lines.join('\n');
}

// 256 records, the nth with every code byte n and every other byte 0.
QList<QByteArray> recordsOfEveryCode()
{
    // Record n has byte n at each coded list's offset, so the 256 records give every list every
    // possible code.
    QList<QByteArray> records;
    for (int code = 0; code < 256; ++code) {
        QByteArray bytes(400, '\0');
        for (const CodedListLayout &list : codedListLayout)
            bytes[list.offset] = char(code);
        records += bytes;
    }
    return records;
}

} // namespace

// This lets a std::function that edits a Table travel through a QTest data column.
Q_DECLARE_METATYPE(TableEdit)

class MgiTableTest : public QObject, private MgiFolder
{
    Q_OBJECT

    QByteArray tableOf(const QStringList &files, const QStringList &options = {}) const
    {
        // A failed run is only logged and its output is still returned, so the comparisons in the
        // test show how the table differs.
        const MgiRun run = mgi(QStringList{"table"} + options + files);
        if (run.status != 0 || !run.err.isEmpty())
            qWarning("mgi table: %d %s", run.status, run.err.constData());
        return run.out;
    }

    // Applies the table and checks that it succeeded with nothing said.
    void applyQuietly(const QByteArray &csv, const QStringList &options = {}) const
    {
        // The table always goes to t.csv. QCOMPARE returns only from this helper, so QTest reports
        // a failure here while the caller goes on.
        write("t.csv", csv);
        const MgiRun run = mgi(QStringList{"apply", "t.csv"} + options);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
    }

private slots:
    // QTest runs init before each test function, so each test starts in a fresh folder.
    void init() { makeFolder(); }

    void tableShowsWhatShowShows()
    {
        withDefaultNames();
        // The ItemName holds a comma, a quote, a backslash and the control byte 0x07, so both the
        // name escapes and the CSV quoting are used at once.
        write("a.mgi", with(namedRecord(), 153, QByteArray("a,\"b\\\x07\0", 7)));
        const QList<QByteArray> lines = linesOf(tableOf({"a.mgi"}));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith("File,UnidName,ItemName,Quality,Identified,"));
        QVERIFY(lines[0].endsWith(",CombatSpec,AdditDamage,Bytes"));
        // The header's cell count is the number of commas plus one, since no header cell is
        // quoted.
        QCOMPARE(lines[0].count(',') + 1, tableColumns);
        QVERIFY2(lines[1].startsWith("a.mgi,Rusty dagger,\"a,\"\"b\\\\\\x07\",magic,true,"), lines[1].constData());
        QVERIFY(lines[1].contains(",03 Helmet,01 Magical,"));
        QVERIFY(lines[1].contains(",0A Scimitar,"));
        // The last cell, Bytes, is the whole record in upper-case hexadecimal: 400 bytes make 800
        // digits.
        QVERIFY(lines[1].endsWith(',' + with(namedRecord(), 153, QByteArray("a,\"b\\\x07\0", 7)).toHex().toUpper()));

        const QByteArray tsv = tableOf({"a.mgi"}, {"--tsv"});
        QVERIFY(tsv.startsWith("File\tUnidName\tItemName\t"));
        // With --tsv only the separator changes; read with a tab, the cells equal those of the
        // comma table.
        QCOMPARE(cellsOf(tsv, u'\t'), cellsOf(tableOf({"a.mgi"})));
    }

    // With -o the table goes to the file, written in pieces as it grows and
    // put in the old file's place only whole: the same bytes as on the
    // output, or, when it cannot be written, the old file as it was and
    // nothing beside it.
    void tableIntoAFile_data()
    {
        QTest::addColumn<QString>("out");
        // This sets the largest file mgi may write. It is 0 for no limit, and 100 KiB for a limit
        // the table passes part-way.
        QTest::addColumn<int>("sizeLimitKiB"); // the largest file mgi may write; 0 for none
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("replaces the old file") << "t.csv" << 0 << QByteArray();
        // With the folder missing, no file is made and the message gives the path as it was
        // passed.
        QTest::newRow("into a missing folder")
            << "none/t.csv" << 0 << QByteArray("mgi: none/t.csv: Invalid filename.\n");
        QTest::newRow("a write fails part-way") << "t.csv" << 100 << QByteArray("mgi: t.csv: I/O error 27.\n");
    }

    void tableIntoAFile()
    {
        QFETCH(QString, out);
        QFETCH(int, sizeLimitKiB);
        QFETCH(QByteArray, message);
        withDefaultNames();
        QList<NamedBytes> records;
        // There are 300 pattern records with seeds 900 to 1199, enough for a table of several 64
        // KiB pieces.
        for (int i = 0; i < 300; ++i)
            records.append({QString(), patternBytes(400, quint32(900 + i))});
        const QStringList files = writeRecords(records);
        const QByteArray old = "File,Price\nold.mgi,1\n";
        write("t.csv", old);
        const QByteArray table = tableOf(files);
        // Over 3 × 65536 bytes, the table takes more than one write, so a failure can come after
        // part of it has been written.
        QVERIFY(table.size() > 3 * (1 << 16)); // several pieces

        const QStringList arguments = QStringList{"table", "-o", out} + files;
        MgiRun run;
        {
            // Past a limit of the size of files a write fails with EFBIG.
            std::optional<FileSizeLimit> limit;
            // The optional lives only in this block, so the limit is in place around this one run
            // and is gone before the checks.
            if (sizeLimitKiB != 0)
                limit.emplace(sizeLimitKiB);
            run = mgi(arguments);
        }
        QCOMPARE(run.err, message);
        // Any failure gives status 2 and writes nothing to the output.
        QCOMPARE(run.status, message.isEmpty() ? 0 : 2);
        QCOMPARE(run.out, QByteArray());
        // On success t.csv holds exactly what the table printed. On failure it still holds the old
        // two lines.
        QCOMPARE(contentsOf(path("t.csv")), message.isEmpty() ? table : old);
        // The folder must hold only the records, Data.txt and t.csv, with nothing left beside them
        // after a failure.
        QStringList expected = QStringList{"Data.txt", "t.csv"} + files;
        expected.sort();
        QCOMPARE(entries(), expected);
    }

    // Each form a table comes back in, unchanged and with the same cells
    // changed: as mgi wrote it, tab-separated, with a byte-order mark and CR
    // LF, as Calc saves it (in code, and as Calc itself saved it).
    void applyGivesTheSameInEveryForm_data()
    {
        // There are five forms, each unchanged and edited, giving ten rows.
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("edited");
        for (const char *form :
             {"as written", "tab-separated", "byte-order mark and CR LF", "as Calc saves it", "saved by Calc"})
            for (bool edited : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(form, edited ? "edited" : "unchanged")))
                    << QString(form) << edited;
    }

    void applyGivesTheSameInEveryForm()
    {
        QFETCH(QString, form);
        QFETCH(bool, edited);
        withDefaultNames();
        // namedRecord() comes first and then oddRecords(). Each file is made old, so a rewrite
        // shows in its lastModified against oldTime.
        const QList<NamedBytes> records = recordsForCalc();
        const QStringList files = writeRecords(records);
        for (const QString &file : files)
            makeOld(path(file));
        // The entries are taken before the table is made, so the final check allows t.csv and
        // nothing else.
        const QStringList before = entries();

        // The tab-separated form is both written and read with a tab, so the edits below fall on
        // the same cells.
        Table table = cellsOf(tableOf(files, form == u"tab-separated" ? QStringList{"--tsv"} : QStringList{}),
                              form == u"tab-separated" ? u'\t' : u',');
        QCOMPARE(table.size(), 1 + records.size());
        QCOMPARE(table[1][0], fileNameOf(0));
        // The expected bytes take each calcEdits change in turn, at the same offsets the cells
        // describe.
        QByteArray expected = records[0].bytes;
        if (edited)
            for (const CellEdit &edit : calcEdits) {
                setCell(table, 1, edit.key, edit.cell);
                expected = with(expected, edit.offset, edit.bytes);
            }
        const QByteArray csv = csvOf(table);
        // Calc re-saved these to make tests/data/calc-*.csv.
        if (const QString keep = qEnvironmentVariable("MGITABLE_KEEP_TABLES"); !keep.isEmpty()) {
            QFile out(keep + (edited ? "/edited.csv" : "/unchanged.csv"));
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(csv) == csv.size());
        }

        QByteArray applied;
        // Each form is the same Table written again: as mgi's own CSV, tab-separated, with a UTF-8
        // byte-order mark and CR LF, through asCalcSavesIt, or as the file Calc saved under
        // MGITABLE_DATA.
        if (form == u"as written")
            applied = csv;
        else if (form == u"tab-separated")
            applied = csvOf(table, {u'\t', "\n", {}});
        else if (form == u"byte-order mark and CR LF")
            applied = csvOf(table, {u',', "\r\n", "\xEF\xBB\xBF"});
        else if (form == u"as Calc saves it")
            applied = asCalcSavesIt(csv);
        else
            applied = contentsOf(QStringLiteral(MGITABLE_DATA) + (edited ? "/calc-edited.csv" : "/calc-unchanged.csv"));
        // Both Calc forms must carry the marks of Calc: upper-case booleans, quoted code cells and
        // a final line end. The bare 5 beside "01 Magical" appears only in the edited tables.
        if (form.contains(u"Calc")) {
            QVERIFY(applied.contains(";FALSE;") && applied.contains(";TRUE;"));
            QVERIFY(applied.contains("\"0A Scimitar\";") && applied.endsWith('\n'));
            QCOMPARE(applied.contains(";5;\"01 Magical\";"), edited);
        }
        applyQuietly(applied);

        // Only the edited row's file is rewritten, so its time moves exactly when edited is true.
        // The other rows match their files and leave them with oldTime.
        QCOMPARE(contentsOf(path(files[0])), expected);
        QCOMPARE(QFileInfo(path(files[0])).lastModified() == oldTime, !edited);
        for (int i = 1; i < files.size(); ++i) {
            QCOMPARE(contentsOf(path(files[i])), records[i].bytes);
            QCOMPARE(QFileInfo(path(files[i])).lastModified(), oldTime);
        }
        QCOMPARE(entries(), before + QStringList{"t.csv"});
    }

    // Every byte comes back from the table alone: the files it was made from
    // are gone, and apply --create makes them again.
    void tableThenApplyGivesBackEveryByte()
    {
        withDefaultNames();
        const QList<NamedBytes> records = oddRecords();
        const QStringList files = writeRecords(records);
        const QByteArray table = tableOf(files);
        QCOMPARE(linesOf(table).size(), 1 + records.size());
        // The record files are removed, so --create must make every file from its Bytes cell
        // alone.
        for (const QString &file : files)
            QVERIFY(QFile::remove(path(file)));
        applyQuietly(table, {"--create"});
        for (int i = 0; i < records.size(); ++i)
            QVERIFY2(contentsOf(path(files[i])) == records[i].bytes, qPrintable(records[i].name));

        // And so does a table made with no name list: its codes are bare.
        QVERIFY(QFile::remove(path("Data.txt")));
        const QByteArray bare = mgi(QStringList{"table"} + files).out;
        QVERIFY(!bare.contains("Scimitar"));
        for (const QString &file : files)
            QVERIFY(QFile::remove(path(file)));
        write("t.csv", bare);
        // Only the status is checked, since a run with no name list may warn on its error output.
        QCOMPARE(mgi({"apply", "t.csv", "--create"}).status, 0);
        for (int i = 0; i < records.size(); ++i)
            QVERIFY2(contentsOf(path(files[i])) == records[i].bytes, qPrintable(records[i].name));
    }

    // What show and the table write for a code, given back to set and
    // apply, is that code, in every list, for every byte and whatever the
    // name list's lines look like; the JSON gives the byte itself.
    void aShownCodeIsTheCodeSetReads()
    {
        // A name list whose lines read as other codes sits beside 256 records, c0.mgi to c255.mgi.
        write("Data.txt", namesOfOtherForms());
        QStringList files;
        const QList<QByteArray> records = recordsOfEveryCode();
        for (int code = 0; code < 256; ++code) {
            files += QStringLiteral("c%1.mgi").arg(code);
            write(files.constLast(), records[code]);
        }
        // The text output is, for each file, a "name:" line, the field lines, and one blank line.
        // The JSON has one object per line, in the same file order.
        const MgiRun text = mgi(QStringList{"show"} + files);
        QCOMPARE(text.status, 0);
        const MgiRun json = mgi(QStringList{"show", "--json"} + files);
        QCOMPARE(json.status, 0);
        const QList<QByteArray> shown = text.out.split('\n');
        const QList<QByteArray> objects = linesOf(json.out);
        QCOMPARE(objects.size(), 256);
        qsizetype at = 0;
        for (int code = 0; code < 256; ++code) {
            QCOMPARE(shown.value(at++), (files[code] + u':').toUtf8());
            QStringList values;
            QByteArray fresh(400, '\0');
            const QJsonObject codes = QJsonDocument::fromJson(objects[code]).object().value("codes").toObject();
            // The field lines of one record run up to the blank line that ends it.
            for (; at < shown.size() && !shown[at].isEmpty(); ++at) {
                // simplified() merges the padding, so the first word is the field and the second
                // is the code exactly as show wrote it.
                const QList<QByteArray> words = shown[at].simplified().split(' ');
                for (const CodedListLayout &list : codedListLayout)
                    if (words.value(0) == list.field) {
                        values += QStringLiteral("%1=%2").arg(list.field, QString::fromLatin1(words.value(1)));
                        // In the JSON the code is the record's byte, whatever the text form shows.
                        QVERIFY2(codes.value(list.field)["code"] == QJsonValue(code),
                                 qPrintable(QStringLiteral("%1 %2").arg(list.field).arg(code)));
                    }
            }
            // This steps past the blank line, so the next "name:" line is read at at.
            ++at; // the blank line between records
            // Each coded list must be shown exactly once per record.
            QCOMPARE(values.size(), std::size(codedListLayout));
            write("fresh.mgi", fresh);
            // Each shown code is given back as Field=code to set on a record of zeros, and set
            // must store byte n in every list.
            const MgiRun set = mgi(QStringList{"set", "fresh.mgi"} + values);
            QVERIFY2(set.status == 0, set.err.constData());
            const QByteArray stored = contentsOf(path("fresh.mgi"));
            for (const CodedListLayout &list : codedListLayout)
                QVERIFY2(
                    quint8(stored[list.offset]) == code,
                    qPrintable(QStringLiteral("%1 shown as %2 for %3").arg(list.field, values.join(u' ')).arg(code)));
        }

        // A name stands for the code its line is shown for, not for what
        // the line's first two characters read as.
        write("fresh.mgi", QByteArray(400, '\0'));
        // The names match in any case. "hand" is the line shown for 1, though it begins "11".
        // "Common" is shown for 0, though it begins "90". "poison" is shown for 3. So the bytes
        // become 217 = 1, 218 = 0 and 320 = 3.
        QCOMPARE(mgi({"set", "fresh.mgi", "EquipPlace=hand", "ItemClass=Common", "AdditDamage=poison"}).status, 0);
        QCOMPARE(contentsOf(path("fresh.mgi")),
                 with(with(with(QByteArray(400, '\0'), 217, "\x01"), 218, QByteArray(1, '\0')), 320, "\x03"));
    }

    void aTableCodeIsTheCodeApplyReads_data()
    {
        QTest::addColumn<QByteArray>("names");
        QTest::newRow("the default name list") << contentsOf(defaultNameListPath());
        QTest::newRow("no name list") << QByteArray();
        QTest::newRow("lines whose first characters read as another code") << namesOfOtherForms();
    }

    // Each row's code cells go onto a record of zeros, so that apply reads
    // every one of them rather than find it unchanged.
    void aTableCodeIsTheCodeApplyReads()
    {
        QFETCH(QByteArray, names);
        // With an empty names column no Data.txt is written, so the table and apply run with bare
        // codes.
        if (!names.isEmpty())
            write("Data.txt", names);
        QStringList files;
        QStringList zeros;
        const QList<QByteArray> records = recordsOfEveryCode();
        for (int code = 0; code < 256; ++code) {
            files += QStringLiteral("c%1.mgi").arg(code);
            write(files.constLast(), records[code]);
            zeros += QStringLiteral("z%1.mgi").arg(code);
            write(zeros.constLast(), QByteArray(400, '\0'));
        }
        const Table table = cellsOf(tableOf(files));
        QCOMPARE(table.size(), 257);
        // The new table has File and the coded columns only. The cells are copied as the table
        // showed them, and each row names a zeroed z<n>.mgi.
        Table codes{{"File"}};
        for (const CodedListLayout &list : codedListLayout)
            codes[0] += list.field;
        for (int code = 0; code < 256; ++code) {
            QStringList row{zeros[code]};
            for (const CodedListLayout &list : codedListLayout)
                row += table[code + 1][columnOf(table, list.field)];
            codes += row;
        }
        write("t.csv", csvOf(codes));
        const MgiRun run = mgi({"apply", "t.csv"});
        QCOMPARE(run.status, 0);
        // Only with a name list must apply say nothing; with no list it may warn and still
        // succeed.
        if (!names.isEmpty())
            QCOMPARE(run.err, QByteArray());
        for (int code = 0; code < 256; ++code) {
            const QByteArray stored = contentsOf(path(zeros[code]));
            for (const CodedListLayout &list : codedListLayout)
                QVERIFY2(quint8(stored[list.offset]) == code,
                         qPrintable(QStringLiteral("%1 written as '%2' for %3")
                                        .arg(list.field, codes[code + 1][columnOf(codes, list.field)])
                                        .arg(code)));
        }
    }

    // table and apply read Data.txt in one place, beside the table, wherever
    // mgi runs; a warning names the path it looked at.
    void theNameListIsReadBesideTheTable()
    {
        // The records and the name list are in recs while mgi runs in the folder above, so the
        // list is found only if it is read beside the table.
        QVERIFY(QDir(m_dir->path()).mkdir("recs"));
        write("recs/a.mgi", namedRecord());
        write("recs/Data.txt", contentsOf(defaultNameListPath()));
        const MgiRun table = mgi({"table", "-o", "recs/t.csv", "recs/a.mgi"});
        QCOMPARE(table.err, QByteArray());
        Table cells = cellsOf(contentsOf(path("recs/t.csv")));
        // Graphic byte 0x0A is shown with its name from recs/Data.txt.
        QCOMPARE(cells[1][columnOf(cells, "Graphic")], QStringLiteral("0A Scimitar"));
        // "Dagger" is found in the list by name, so apply stores 1 at Graphic's byte 220.
        setCell(cells, 1, "Graphic", "Dagger");
        write("recs/t.csv", csvOf(cells));
        const MgiRun apply = mgi({"apply", "recs/t.csv"});
        QCOMPARE(apply.err, QByteArray());
        QCOMPARE(apply.status, 0);
        QCOMPARE(contentsOf(path("recs/a.mgi")), with(namedRecord(), 220, "\x01"));

        // A list in the working folder is not the table's.
        QVERIFY(QFile::rename(path("recs/Data.txt"), path("Data.txt")));
        // The warning gives the absolute path of recs/Data.txt, the place looked at, and not the
        // list now in the working folder.
        const QByteArray looked = QDir(path("recs")).absoluteFilePath("Data.txt").toUtf8();
        const QByteArray warning =
            "mgi: " + looked + ": Cannot open file " + looked + "; codes are shown without names.\n";
        const MgiRun bare = mgi({"table", "-o", "recs/t.csv", "recs/a.mgi"});
        QCOMPARE(bare.err, warning);
        cells = cellsOf(contentsOf(path("recs/t.csv")));
        // Without a list beside the table, the Graphic byte, now 1, is shown bare as "01".
        QCOMPARE(cells[1][columnOf(cells, "Graphic")], QStringLiteral("01"));
        setCell(cells, 1, "Graphic", "Scimitar");
        write("recs/t.csv", csvOf(cells));
        // A name cannot be read without the list, so apply refuses with status 2 after the same
        // warning.
        const MgiRun refused = mgi({"apply", "recs/t.csv"});
        QVERIFY2(refused.err.startsWith(warning), refused.err.constData());
        QCOMPARE(refused.status, 2);
        // --base names the records' folder, not the list's.
        QVERIFY(mgi({"apply", "recs/t.csv", "--base", "."}).err.startsWith(warning));

        // A table on the output is beside the working folder.
        const MgiRun out = mgi({"table", "recs/a.mgi"});
        QCOMPARE(out.err, QByteArray());
        QVERIFY(out.out.contains(",01 Dagger,"));
    }

    void aChangedCellChangesOnlyItsField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        // Price 1234 is stored as D2 04 00 at 228, because 1234 is 0x04D2 and the bytes are
        // little-endian.
        QTest::newRow("a number") << "Price"
                                  << "1234" << 228 << QByteArray("\xD2\x04\0", 3);
        // DmgAbsorbed 5 is stored as FA FF FF FF, the complement of 5 as a little-endian 32-bit
        // int.
        QTest::newRow("absorbed") << "DmgAbsorbed"
                                  << "5" << 324 << QByteArray("\xFA\xFF\xFF\xFF");
        // PlusMana is held in 64ths: 5 × 64 = 320 = 0x0140, stored as 40 01 at 312.
        QTest::newRow("64ths") << "PlusMana"
                               << "5" << 312 << QByteArray("\x40\x01");
        QTest::newRow("a name") << "ItemName"
                                << "Blade" << 153 << QByteArray("Blade\0", 6);
        // The cell a\x07\\"é stores a, 0x07, one backslash, a quote and 0xE9, then a closing zero:
        // six bytes at 89.
        QTest::newRow("a name with escapes and a quote")
            << "UnidName"
            << "a\\x07\\\\\"\u00e9" << 89 << QByteArray("a\x07\\\"\xe9\0", 6);
        QTest::newRow("Quality") << "Quality"
                                 << "unique" << 88 << QByteArray("\x02");
        QTest::newRow("Quality as a number") << "Quality"
                                             << "0" << 88 << QByteArray(1, '\0');
        QTest::newRow("Identified") << "Identified"
                                    << "false" << 84 << QByteArray(1, '\0');
        QTest::newRow("a code by its code") << "Graphic"
                                            << "01" << 220 << QByteArray("\x01");
        // A name matches in any case, so "curved DAGGER" finds the line for 3.
        QTest::newRow("a code by its name") << "Graphic"
                                            << "curved DAGGER" << 220 << QByteArray("\x03");
        QTest::newRow("a code by its whole line") << "Graphic"
                                                  << "01 Dagger" << 220 << QByteArray("\x01");
        // A one-digit code reads as that code, so "3" gives 03.
        QTest::newRow("a one-digit code") << "Graphic"
                                          << "3" << 220 << QByteArray("\x03");
        // A code with no line in the list is still stored as its byte, 0x7F.
        QTest::newRow("a code no line has") << "EquipPlace"
                                            << "7F" << 217 << QByteArray("\x7F");
        // In AdditDamage's list "1" reads as code 1.
        QTest::newRow("a decimal list's code") << "AdditDamage"
                                               << "1" << 320 << QByteArray("\x01");
    }

    void aChangedCellChangesOnlyItsField()
    {
        QFETCH(QString, key);
        QFETCH(QString, cell);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("b.mgi", namedRecord());
        Table table = cellsOf(tableOf({"a.mgi", "b.mgi"}));
        // Only row 1 (a.mgi) changes. b.mgi's row is left as the table wrote it.
        setCell(table, 1, key, cell);
        // b.mgi is made old so the final check shows that a row with no change does not rewrite
        // its file.
        makeOld(path("b.mgi"));
        applyQuietly(csvOf(table));
        QCOMPARE(contentsOf(path("a.mgi")), with(namedRecord(), offset, bytes));
        QCOMPARE(contentsOf(path("b.mgi")), namedRecord());
        QCOMPARE(QFileInfo(path("b.mgi")).lastModified(), oldTime);
    }

    // Columns left out keep what the file holds; the others are found by
    // their header in any order and case, and there are no Bytes to start
    // from but the file.
    void aTableOfSomeColumns()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        // The separator here is ';'. The headers are in another order and case, and there is no
        // Bytes column. Graphic is given the value it already holds, so only Strength at 380
        // changes, to 9.
        applyQuietly("strength;FILE;graphic\r\n9;a.mgi;0A Scimitar\r\n");
        QCOMPARE(contentsOf(path("a.mgi")), with(namedRecord(), 380, "\x09"));

        // With no Bytes a new file starts from zeros, and says so.
        write("t.csv", "File,Strength\nnew.mgi,9\n");
        const MgiRun run = mgi({"apply", "t.csv"});
        // The warning names the table line (2) and the fields taken from it. Apply still succeeds
        // with status 0.
        QCOMPARE(run.err, QByteArray("mgi: t.csv: the new record of line 2 takes Strength; every other field is 0.\n"));
        QCOMPARE(run.status, 0);
        QCOMPARE(contentsOf(path("new.mgi")), with(QByteArray(400, '\0'), 380, "\x09"));
    }

    void aNewRowMakesItsFile()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        Table table = cellsOf(tableOf({"a.mgi"}));
        // The copied row keeps a.mgi's Bytes, so new.mgi starts from namedRecord() with only
        // ItemName changed.
        table += table[1];
        table[2][0] = "new.mgi";
        setCell(table, 2, "ItemName", "Fresh");
        makeOld(path("a.mgi"));
        applyQuietly(csvOf(table), {"--create"});
        QCOMPARE(contentsOf(path("new.mgi")), with(namedRecord(), 153, QByteArray("Fresh\0", 6)));
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
        QCOMPARE(QFileInfo(path("a.mgi")).lastModified(), oldTime);
    }

    void aFileChangedSinceTheTableIsKeptUnlessForced()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("b.mgi", namedRecord());
        Table table = cellsOf(tableOf({"a.mgi", "b.mgi"}));
        setCell(table, 1, "Strength", "9");
        setCell(table, 2, "Strength", "9");
        write("t.csv", csvOf(table));
        // b.mgi is changed after the table was made, so its Bytes cell no longer matches the file.
        QCOMPARE(mgi({"set", "b.mgi", "Price=5"}).status, 0);
        const QByteArray changed = contentsOf(path("b.mgi"));

        // One stale row refuses the whole table: a.mgi's good change to Strength is not written
        // either.
        const MgiRun refused = mgi({"apply", "t.csv"});
        QCOMPARE(refused.status, 2);
        QCOMPARE(refused.err, QByteArray("mgi: t.csv:3: Bytes: b.mgi has changed since the table was made.\n"
                                         "mgi: t.csv: 1 row changed since the table was made: make a new table of it, "
                                         "or --force to undo that change.\n"));
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
        QCOMPARE(contentsOf(path("b.mgi")), changed);

        // With --force the table's Bytes win. b.mgi gets Strength 9, and its Price goes back to
        // the table's value.
        const MgiRun forced = mgi({"apply", "t.csv", "--force"});
        QCOMPARE(forced.err, QByteArray());
        QCOMPARE(forced.status, 0);
        QCOMPARE(contentsOf(path("a.mgi")), with(namedRecord(), 380, "\x09"));
        QCOMPARE(contentsOf(path("b.mgi")), with(namedRecord(), 380, "\x09"));
    }

    void dryRunPrintsTheDiffAndWritesNothing()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("b.mgi", namedRecord());
        Table table = cellsOf(tableOf({"a.mgi", "b.mgi"}));
        setCell(table, 1, "Price", "1234");
        setCell(table, 1, "Graphic", "01");
        // A copy of b.mgi's row, renamed to new.mgi, is a new file for --create.
        table += table[2];
        table[3][0] = "new.mgi";
        write("t.csv", csvOf(table));
        write("expected.mgi", with(with(namedRecord(), 228, QByteArray("\xD2\x04\0", 3)), 220, "\x01"));
        write("zeros.mgi", QByteArray(400, '\0'));
        // The expected output is built from mgi diff. A new file is diffed against 400 zeros.
        const QByteArray diffA = mgi({"diff", "a.mgi", "expected.mgi"}).out;
        const QByteArray diffNew = mgi({"diff", "zeros.mgi", "b.mgi"}).out;
        QVERIFY(diffA.startsWith("Price "));
        QVERIFY(diffA.contains("\nGraphic       0A \"Scimitar\"  ->  01 \"Dagger\"\n"));
        const QStringList before = entries();

        // --dry-run with --create prints each file's header and diff and writes nothing, not even
        // new.mgi.
        const MgiRun dry = mgi({"apply", "t.csv", "--dry-run", "--create"});
        QCOMPARE(dry.err, QByteArray());
        QCOMPARE(dry.status, 0);
        QCOMPARE(dry.out, "a.mgi:\n" + diffA + "new.mgi (new):\n" + diffNew);
        QCOMPARE(entries(), before);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
    }

    // Each kind of bad table, in a table whose other row has a good change:
    // nothing at all is written.
    void badTablesAreRefusedAndWriteNothing_data()
    {
        QTest::addColumn<TableEdit>("edit");
        QTest::addColumn<QByteArray>("message");
        const auto cell = [](const char *key, const QString &value) {
            return TableEdit([=](Table &table) { setCell(table, 2, key, value); });
        };
        // Column 3's header is replaced; the message suggests a leading # to keep a column as
        // notes.
        QTest::newRow("unknown column")
            << TableEdit([](Table &table) { table[0][3] = "Sharpness"; })
            << QByteArray("mgi: t.csv:1: Sharpness: no such column (see: mgi fields); begin its header with # "
                          "to keep it as notes.\n");
        // "price" is refused as a second Price column because headers match in any case. The
        // message uses the field's own spelling.
        QTest::newRow("a column twice") << TableEdit([](Table &table) { table[0][3] = "price"; })
                                        << QByteArray("mgi: t.csv:1: Price: the column is there twice.\n");
        // Renaming File gives two messages: one for the unknown header, then one for the missing
        // File column.
        QTest::newRow("no File column")
            << TableEdit([](Table &table) { table[0][0] = "Name"; })
            << QByteArray("mgi: t.csv:1: Name: no such column (see: mgi fields); begin its header with # to "
                          "keep it as notes.\n"
                          "mgi: t.csv:1: no File column.\n");
        QTest::newRow("too few cells") << TableEdit([](Table &table) { table[2].removeLast(); })
                                       << QStringLiteral("mgi: t.csv:3: %1 cells, the header has %2.\n")
                                              .arg(tableColumns - 1)
                                              .arg(tableColumns)
                                              .toUtf8();
        // The extra cell is in column tableColumns + 1, which has no header.
        QTest::newRow("a cell past the header's")
            << TableEdit([](Table &table) { table[2] += "x"; })
            << QStringLiteral("mgi: t.csv:3: column %1: a cell in a column with no header: "
                              "give the column a header (# for notes) or empty the cell.\n")
                   .arg(tableColumns + 1)
                   .toUtf8();
        QTest::newRow("no file named") << cell("File", "") << QByteArray("mgi: t.csv:3: File: no file named.\n");
        QTest::newRow("a number past its field's range")
            << cell("Strength", "300") << QByteArray("mgi: t.csv:3: Strength: 300 is not in 0 to 255.\n");
        // Price's range tops out at 16777215, which is 2^24 − 1, the largest value of three bytes.
        QTest::newRow("a price raised past its top")
            << cell("Price", "16777216") << QByteArray("mgi: t.csv:3: Price: 16777216 is not in 0 to 16777215.\n");
        QTest::newRow("a negative number")
            << cell("MaxDur", "-5") << QByteArray("mgi: t.csv:3: MaxDur: -5 is not in 0 to 65535.\n");
        QTest::newRow("a file twice") << cell("File", "./a.mgi")
                                      << QByteArray("mgi: t.csv:3: File: ./a.mgi is also on line 2.\n");
        QTest::newRow("a bad number") << cell("Price", "12x")
                                      << QByteArray("mgi: t.csv:3: Price: '12x' is not a valid integer value.\n");
        QTest::newRow("a number with a blank")
            << cell("Strength", "9 ") << QByteArray("mgi: t.csv:3: Strength: '9 ' is not a valid integer value.\n");
        QTest::newRow("a name too long")
            << cell("ItemName", QString(64, u'n'))
            << QByteArray("mgi: t.csv:3: ItemName: a name takes at most 63 characters, this one has 64.\n");
        QTest::newRow("a bad escape") << cell("ItemName", "a\\qb")
                                      << QByteArray("mgi: t.csv:3: ItemName: a backslash begins \\\\ or \\xHH only.\n");
        QTest::newRow("an escape of a zero")
            << cell("ItemName", "a\\x00b")
            << QByteArray(
                   "mgi: t.csv:3: ItemName: a name takes Windows-1252 characters other than the zero only, not U+0000.\n");
        QTest::newRow("a bad Quality") << cell(
            "Quality",
            "great") << QByteArray("mgi: t.csv:3: Quality: 'great' is not 0, 1, 2, normal, magic or unique.\n");
        QTest::newRow("an empty Quality")
            << cell("Quality", "")
            << QByteArray("mgi: t.csv:3: Quality: empty only where the bytes hold no quality 0 to 2.\n");
        QTest::newRow("a bad Identified")
            << cell("Identified", "yes") << QByteArray("mgi: t.csv:3: Identified: 'yes' is not 0, 1, false or true.\n");
        QTest::newRow("a bad name of a code")
            << cell("Graphic", "dag")
            << QByteArray("mgi: t.csv:3: Graphic: no line is named 'dag'; candidates: 01 Dagger, 03 Curved dagger.\n");
        // "100" is not a two-digit hexadecimal code, and 100 fits in a byte, so the message offers
        // 64, which is 100 in hexadecimal.
        QTest::newRow("a code in decimal")
            << cell("EquipPlace", "100")
            << QByteArray("mgi: t.csv:3: EquipPlace: no line is named '100'; a code is two "
                          "hexadecimal digits: 64 for 100.\n");
        // 300 is above 255, so no hexadecimal hint is given.
        QTest::newRow("a code too big") << cell("Graphic", "300")
                                        << QByteArray("mgi: t.csv:3: Graphic: no line is named '300'.\n");
        QTest::newRow("short Bytes") << cell("Bytes", "00FF")
                                     << QByteArray("mgi: t.csv:3: Bytes: wants 800 hexadecimal digits.\n");
        QTest::newRow("Bytes not hexadecimal")
            << cell("Bytes", QString(800, u'g')) << QByteArray("mgi: t.csv:3: Bytes: wants 800 hexadecimal digits.\n");
        // A spreadsheet writes the 800 digits as a number in exponent form, and the message points
        // to the .xlsx table instead.
        QTest::newRow("Bytes a spreadsheet read as a number")
            << cell("Bytes", "7.78E+799")
            << QByteArray("mgi: t.csv:3: Bytes: wants 800 hexadecimal digits, and a spreadsheet read these as a "
                          "number: use the .xlsx table (mgi table -o OUT.xlsx).\n");
        // Both bad cells on the line are reported in one run.
        QTest::newRow("two bad cells") << TableEdit([](Table &table) {
            setCell(table, 2, "Price", "1.5");
            setCell(table, 2, "Strength", "x");
        })
                                       << QByteArray("mgi: t.csv:3: Strength: 'x' is not a valid integer value.\n"
                                                     "mgi: t.csv:3: Price: '1.5' is not a valid integer value.\n");
    }

    void badTablesAreRefusedAndWriteNothing()
    {
        QFETCH(TableEdit, edit);
        QFETCH(QByteArray, message);
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("b.mgi", namedRecord());
        Table table = cellsOf(tableOf({"a.mgi", "b.mgi"}));
        // Row 1 gets a good change, so the test shows that a bad row stops even the good one.
        setCell(table, 1, "Strength", "9");
        edit(table);
        write("t.csv", csvOf(table));
        // The entries are taken after t.csv is written, so any file apply left behind would show.
        const QStringList before = entries();
        const MgiRun run = mgi({"apply", "t.csv"});
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
        QCOMPARE(contentsOf(path("b.mgi")), namedRecord());
        QCOMPARE(entries(), before);
    }

    // What is no CSV at all, or no table, is refused with its line.
    void badTextIsRefused_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("empty") << QByteArray() << QByteArray("mgi: t.csv: no header line.\n");
        QTest::newRow("a quote in a cell")
            << QByteArray("File,Strength\na.mgi,9\"\n")
            << QByteArray("mgi: t.csv:2: column 2: a double quote in a cell that does not begin with one.\n");
        QTest::newRow("a quoted cell not closed")
            << QByteArray("File,Strength\n\"a.mgi,9\n")
            << QByteArray("mgi: t.csv:2: column 1: a quoted cell is not closed.\n");
        QTest::newRow("not UTF-8") << QByteArray("File,ItemName\na.mgi,\xe9\n")
                                   << QByteArray("mgi: t.csv:2: column 2: the text is not UTF-8.\n");
        // A NUL ended the table once: the rows before it were written, those
        // after it were dropped, and apply said nothing.
        QTest::newRow("a NUL after a good row") << QByteArray("File,Strength\na.mgi,9\n\0\nshort.mgi,9\n", 36)
                                                << QByteArray("mgi: t.csv:3: column 1: a NUL byte is no text.\n");
        // The length is given because the literal holds a zero byte: 14 bytes of header plus 9 of
        // "a.mgi,9\0\n" make 23.
        QTest::newRow("a NUL in a cell") << QByteArray("File,Strength\na.mgi,9\0\n", 23)
                                         << QByteArray("mgi: t.csv:2: column 2: a NUL byte is no text.\n");
        // A 70000-byte cell is past the 65536-byte limit. The message quotes only its first 24
        // bytes and then "...".
        QTest::newRow("a cell past 64 KiB")
            << "File,ItemName\na.mgi," + QByteArray(70000, 'x') + "\n"
            << "mgi: t.csv:2: column 2: a cell longer than 65536 bytes: \"" + QByteArray(24, 'x') + "...\".\n";
        // 8 << 20 is 8 MiB of 'h' in a header cell, refused by the same length limit and quoted
        // just as briefly.
        QTest::newRow("a header cell of 8 MiB, quoted short")
            << "File,Strength," + QByteArray(8 << 20, 'h') + "\na.mgi,9,\n"
            << "mgi: t.csv:1: column 3: a cell longer than 65536 bytes: \"" + QByteArray(24, 'h') + "...\".\n";
        // 60000 bytes are under the cell limit, so this header fails as an unknown column, also
        // quoted as 24 bytes.
        QTest::newRow("an unknown column, quoted short")
            << "File,Strength," + QByteArray(60000, 'c') + "\na.mgi,9,\n"
            << "mgi: t.csv:1: " + QByteArray(24, 'c')
                   + "...: no such column (see: mgi fields); begin its header with # to keep "
                     "it as notes.\n";
        // 2^20 commas follow "a.mgi,9". Cell 1025 is past the limit of 1024 cells in a row.
        QTest::newRow("a row of a million commas")
            << "File,Strength\na.mgi,9" + QByteArray(1 << 20, ',') + "\n"
            << QByteArray("mgi: t.csv:2: column 1025: more than 1024 cells in a row.\n");
        // short.mgi holds 3 bytes, too few for a record, so apply cannot read it.
        QTest::newRow("a file that cannot be read")
            << QByteArray("File,Strength\nshort.mgi,9\n")
            << QByteArray("mgi: t.csv:2: File: short.mgi: Read beyond end of file.\n");
    }

    void badTextIsRefused()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QByteArray, message);
        write("a.mgi", namedRecord());
        write("short.mgi", "abc");
        write("t.csv", csv);
        // The name list is passed with --names, since no Data.txt is written in these tests.
        const MgiRun run = mgi({"apply", "t.csv", "--names", defaultNameListPath()});
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, 2);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
        QCOMPARE(contentsOf(path("short.mgi")), QByteArray("abc"));
    }

    // What a spreadsheet would run as a formula, or take a ' off, goes out
    // with one more ' before it, in CSV and TSV alike, and comes back as it
    // went; a File whose own ' a spreadsheet took off is refused, not made
    // anew beside it.
    void formulasAndApostrophesGoOutGuarded()
    {
        withDefaultNames();
        // The file names and names begin with =, ', - and @, which a spreadsheet reads as a
        // formula or as a text mark.
        const QStringList files{"=1+1.mgi", "'q.mgi", "a.mgi"};
        write(files[0], with(with(namedRecord(), 89, QByteArray("=1+1\0", 5)), 153, QByteArray("'quoted\0", 8)));
        write(files[1], with(with(namedRecord(), 89, QByteArray("-3\0", 3)), 153, QByteArray("@SUM(1)\0", 8)));
        write(files[2], namedRecord());
        for (const QString &file : files)
            makeOld(path(file));
        for (const char separator : {',', '\t'}) {
            // The same checks run for the comma and the tab table; each is applied straight back
            // and must change nothing.
            const QByteArray written = tableOf(files, separator == ',' ? QStringList{} : QStringList{"--tsv"});
            const Table table = cellsOf(written, QChar(separator));
            const auto cells = [&](int row) { return table[row].mid(0, 3); };
            // One ' more is put before each guarded cell: "=1+1" becomes "'=1+1", and "'quoted"
            // becomes "''quoted".
            QCOMPARE(cells(1), QStringList({"'=1+1.mgi", "'=1+1", "''quoted"}));
            QCOMPARE(cells(2), QStringList({"''q.mgi", "'-3", "'@SUM(1)"}));
            QCOMPARE(cells(3), QStringList({"a.mgi", "Rusty dagger", "Dagger of Dawn"}));
            applyQuietly(written);
        }
        for (const QString &file : files)
            QCOMPARE(QFileInfo(path(file)).lastModified(), oldTime);

        Table table = cellsOf(tableOf(files));
        // This is the File cell with its guard taken off as a spreadsheet would: "'q.mgi" now
        // names q.mgi.
        table[2][0] = "'q.mgi";
        write("t.csv", csvOf(table));
        // Apply refuses rather than make q.mgi, and the folder's entries show that no q.mgi was
        // made.
        const MgiRun run = mgi({"apply", "t.csv"});
        QCOMPARE(run.err, QByteArray("mgi: t.csv:3: File: q.mgi is no file but 'q.mgi is: a spreadsheet may have "
                                     "taken a ' off its name; use the .xlsx table (mgi table -o OUT.xlsx).\n"));
        QCOMPARE(run.status, 2);
        QCOMPARE(entries(), QStringList({"'q.mgi", "=1+1.mgi", "a.mgi", "Data.txt", "t.csv"}));
    }

    // A changed name cell loses one leading ' and is stored as the rest.
    void aNameCellIsStoredWithoutItsGuard_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("stored");
        // One leading ' is taken off a changed name cell: "'=2" is stored as "=2".
        QTest::newRow("a formula guarded") << "'=2" << QByteArray("=2");
        QTest::newRow("a formula unguarded") << "=2" << QByteArray("=2");
        // Only one ' comes off: "''x" is stored as "'x".
        QTest::newRow("an apostrophe guarded") << "''x" << QByteArray("'x");
        // A lone ' leaves an empty name, so only the closing zero is stored at 153.
        QTest::newRow("a guard alone") << "'" << QByteArray();
        // Without its guard the name equals the stored one, so the record stays namedRecord().
        QTest::newRow("the old name guarded") << "'Dagger of Dawn" << QByteArray("Dagger of Dawn");
    }

    void aNameCellIsStoredWithoutItsGuard()
    {
        QFETCH(QString, cell);
        QFETCH(QByteArray, stored);
        withDefaultNames();
        write("a.mgi", namedRecord());
        Table table = cellsOf(tableOf({"a.mgi"}));
        setCell(table, 1, "ItemName", cell);
        applyQuietly(csvOf(table));
        QCOMPARE(contentsOf(path("a.mgi")), with(namedRecord(), 153, stored + '\0'));
    }

    // A name a spreadsheet may have read as something else, changed in the
    // table, is refused: the spreadsheet may have changed it, not the user.
    // --names-as-given stores it.
    void aNameASpreadsheetMayHaveRewrittenIsRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("stored"); // the name stored, as the table's cell gives it
        QTest::addColumn<bool>("refused");
        // The table writes 007, a spreadsheet brings back 7, and apply refuses to store 7.
        QTest::newRow("007 come back 7") << QByteArray("007") << "7" << QByteArray("7") << true;
        QTest::newRow("a formula come back run") << QByteArray("=1+1") << "2" << QByteArray("2") << true;
        QTest::newRow("false come back FALSE") << QByteArray("false") << "FALSE" << QByteArray("FALSE") << true;
        QTest::newRow("a blank dropped") << QByteArray(" x") << "x" << QByteArray("x") << true;
        // The table writes "''quoted". A cell of "'quoted" means one ' was taken off, so "quoted"
        // would be stored, and apply refuses.
        QTest::newRow("an apostrophe dropped") << QByteArray("'quoted") << "'quoted" << QByteArray("quoted") << true;
        // The table wrote "'=1+1". A cell of "=1+1" loses nothing and stores "=1+1", so it is not
        // refused.
        QTest::newRow("a formula's guard dropped") << QByteArray("=1+1") << "=1+1" << QByteArray("=1+1") << false;
        QTest::newRow("007 kept") << QByteArray("007") << "007" << QByteArray("007") << false;
        // The escapes give the very bytes of "007", so the name does not change and nothing is
        // refused.
        QTest::newRow("007 written another way") << QByteArray("007") << "\\x30\\x307" << QByteArray("007") << false;
        // A change from a name that no spreadsheet reads as anything else is stored, even when the
        // new name is 7.
        QTest::newRow("a plain name changed") << QByteArray("Rusty dagger") << "7" << QByteArray("7") << false;
    }

    void aNameASpreadsheetMayHaveRewrittenIsRefused()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, cell);
        QFETCH(QByteArray, stored);
        QFETCH(bool, refused);
        withDefaultNames();
        // The UnidName at 89 is set to the row's name and closed with a zero.
        const QByteArray record = with(namedRecord(), 89, name + '\0');
        write("a.mgi", record);
        write("b.mgi", namedRecord());
        Table table = cellsOf(tableOf({"a.mgi", "b.mgi"}));
        setCell(table, 1, "UnidName", cell);
        setCell(table, 2, "Strength", "9");
        write("t.csv", csvOf(table));
        // This is the record once the cell's name has been stored.
        const QByteArray applied = with(record, 89, stored + '\0');

        const MgiRun run = mgi({"apply", "t.csv"});
        // A refused name stops the whole table, b.mgi's Strength included. Then --names-as-given
        // stores both.
        if (refused) {
            QCOMPARE(run.err, "mgi: t.csv:2: UnidName: a spreadsheet may have read '" + name
                                  + "' as something else, so '" + stored
                                  + "' is not stored: use the .xlsx table (mgi table -o OUT.xlsx), or "
                                    "--names-as-given to store it.\n");
            QCOMPARE(run.status, 2);
            QCOMPARE(contentsOf(path("a.mgi")), record);
            QCOMPARE(contentsOf(path("b.mgi")), namedRecord());
            applyQuietly(csvOf(table), {"--names-as-given"});
        } else {
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.status, 0);
        }
        QCOMPARE(contentsOf(path("a.mgi")), applied);
        QCOMPARE(contentsOf(path("b.mgi")), with(namedRecord(), 380, "\x09"));
    }

    // The table of modderRecords() saved untouched by LibreOffice, opened as
    // the README once said to open it (no column as text), in English and in
    // German settings, and by Gnumeric, as CSV and as TSV: every row comes
    // back as it went or is refused with its name or Bytes cell named, never
    // rewritten. Formulas come back as text; LibreOffice keeps the guard of
    // a leading ', Gnumeric takes it for the mark of a text.
    void tablesSavedBySpreadsheetsChangeNothingSilently_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<bool>("keepsApostrophes");
        QTest::newRow("LibreOffice, CSV") << "libreoffice.csv" << QChar(u',') << true;
        QTest::newRow("LibreOffice in German, CSV") << "libreoffice-de.csv" << QChar(u';') << true;
        QTest::newRow("LibreOffice, TSV") << "libreoffice.tsv" << QChar(u'\t') << true;
        QTest::newRow("Gnumeric, CSV") << "gnumeric.csv" << QChar(u',') << false;
        QTest::newRow("Gnumeric, TSV") << "gnumeric.tsv" << QChar(u'\t') << false;
    }

    void tablesSavedBySpreadsheetsChangeNothingSilently()
    {
        QFETCH(QString, saved);
        QFETCH(QChar, separator);
        QFETCH(bool, keepsApostrophes);
        withDefaultNames();
        const QList<NamedBytes> records = modderRecords();
        QStringList files;
        for (const NamedBytes &record : records) {
            files += record.name;
            write(record.name, record.bytes);
            makeOld(path(record.name));
        }
        const QStringList before = entries();
        // tests/data/make-spreadsheet-tables has the spreadsheets save these.
        if (const QString keep = qEnvironmentVariable("MGITABLE_KEEP_TABLES"); !keep.isEmpty()) {
            for (const char *form : {"csv", "tsv"}) {
                QFile out(keep + "/modders." + form);
                // "--" ends mgi's options before the file names.
                const QByteArray table =
                    tableOf(files, form == QByteArray("tsv") ? QStringList{"--tsv", "--"} : QStringList{"--"});
                QVERIFY(out.open(QIODevice::WriteOnly) && out.write(table) == table.size());
            }
            // QSKIP ends the test here, so kept tables are written and never applied.
            QSKIP("the tables are kept, not applied");
        }
        const QByteArray table = contentsOf(QStringLiteral(MGITABLE_DATA "/modders-") + saved);
        QList<QByteArray> lines = linesOf(table);
        // The number of lines equals the number of records plus the header only because no cell in
        // these files spans lines.
        QCOMPARE(lines.size(), 1 + records.size()); // a line a row: no cell holds a line break
        write("t.csv", table);
        // --all-errors lists every refused row, so the set below collects them all.
        const MgiRun run = mgi({"apply", "t.csv", "--all-errors"});

        // Every error line must be one of three refusals. Group 1 is the line number and group 2
        // begins with the key.
        static const QRegularExpression refusal(QStringLiteral(
            "^mgi: t\\.csv:(\\d+): ((UnidName|ItemName): a spreadsheet may have read '.*' as something else, so "
            "'.*' is not stored|Bytes: wants 800 hexadecimal digits, and a spreadsheet read these as a number|"
            "File: .* is no file but .* is: a spreadsheet may have taken a ' off its name)"));
        QSet<QString> refused; // "line key"
        QSet<qsizetype> refusedLines;
        for (const QByteArray &line : linesOf(run.err)) {
            const auto match = refusal.match(QString::fromUtf8(line));
            QVERIFY2(match.hasMatch(), line.constData());
            // The key is the text of group 2 before its first ':': UnidName, ItemName, Bytes or
            // File.
            const QString key = match.captured(2).section(u':', 0, 0);
            refused.insert(match.captured(1) + u' ' + key);
            refusedLines.insert(match.captured(1).toInt());
        }
        // Any refusal gives status 2, and no refusal gives 0.
        QCOMPARE(run.status, refused.isEmpty() ? 0 : 2);
        QCOMPARE(run.out, QByteArray());
        const auto unchanged = [&] {
            for (const NamedBytes &record : records) {
                QVERIFY2(contentsOf(path(record.name)) == record.bytes, qPrintable(record.name));
                QCOMPARE(QFileInfo(path(record.name)).lastModified(), oldTime);
            }
            QCOMPARE(entries(), before + QStringList{"t.csv"});
        };
        unchanged();

        // The rows not refused, applied alone, change nothing either.
        QByteArray rest;
        // Line i + 1 of the file is lines[i]. The header line is never refused, so it always stays
        // in rest.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (!refusedLines.contains(i + 1))
                rest += lines[i] + '\n';
        applyQuietly(rest);
        unchanged();

        // Which names were refused: 007 always, a formula never, a name
        // that begins with ' where the guard is dropped; and only names the
        // spreadsheet wrote otherwise than mgi did.
        const Table written = cellsOf(tableOf(files, {"--"}));
        const Table back = cellsOf(table, separator);
        // Table row r is file line r + 1, the same numbering as the refusals. A name 007 is always
        // refused. A name whose written cell begins with '' is refused only where the guard was
        // dropped, which happens when keepsApostrophes is false. A cell with one leading ' is
        // never refused.
        for (int row = 1; row <= records.size(); ++row) {
            for (const QString key : {"UnidName", "ItemName"}) {
                const QString name = written[row][columnOf(written, key)];
                const QString where = QStringLiteral("%1 of line %2: '%3'").arg(key).arg(row + 1).arg(name);
                const bool wasRefused = refused.contains(QStringLiteral("%1 %2").arg(row + 1).arg(key));
                if (wasRefused)
                    QVERIFY2(back[row][columnOf(back, key)] != name, qPrintable(where));
                if (name == u"007")
                    QVERIFY2(wasRefused, qPrintable(where));
                else if (name.startsWith(u"''"))
                    QVERIFY2(wasRefused != keepsApostrophes, qPrintable(where));
                else if (name.startsWith(u'\''))
                    QVERIFY2(!wasRefused, qPrintable(where));
            }
        }
    }

    // Empty lines are no rows, wherever they stand, and cost no more than
    // any other bytes: many of them between rows are passed over.
    void emptyLinesBetweenRowsArePassedOver()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("b.mgi", namedRecord());
        QByteArray csv = "File,Strength\r\n";
        csv += "a.mgi,9\r\n" + QByteArray(100000, '\n') + "b.mgi,8\r\n" + QByteArray(100000, '\r') + "\r\n";
        csv += "b.mgi,x\n";
        write("t.csv", csv);
        const MgiRun run = mgi({"apply", "t.csv"});
        // The bad row's line counts each empty line, whatever its line end.
        QCOMPARE(run.err, QByteArray("mgi: t.csv:200005: File: b.mgi is also on line 100003.\n"));
        // Cutting off the bad last row leaves a table that applies, with its empty lines still in
        // it.
        write("t.csv", csv.left(csv.lastIndexOf("b.mgi,x")));
        const MgiRun good = mgi({"apply", "t.csv"});
        QCOMPARE(good.err, QByteArray());
        QCOMPARE(good.status, 0);
        QCOMPARE(contentsOf(path("a.mgi")), with(namedRecord(), 380, "\x09"));
        QCOMPARE(contentsOf(path("b.mgi")), with(namedRecord(), 380, "\x08"));
    }

    // --wrap stores a number past its range as the window's Save stores it:
    // the low bits of the field.
    void wrapStoresNumbersAsSaveDoes()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        // The values are each past their range: 300 for Strength, 16777217 for Price, 1025 for
        // PlusMana. Without --wrap the table is refused and nothing changes.
        write("t.csv", "File,Strength,Price,PlusMana\na.mgi,300,16777217,1025\n");
        QCOMPARE(mgi({"apply", "t.csv"}).status, 2);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
        const MgiRun run = mgi({"apply", "t.csv", "--wrap"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        // Strength 300 mod 256 = 44 = 0x2C. Price 16777217 mod 2^24 = 1. PlusMana 1025 × 64 =
        // 65600, and 65600 mod 65536 = 64, stored as 40 00.
        QCOMPARE(contentsOf(path("a.mgi")), with(with(with(namedRecord(), 380, "\x2C"), 228, QByteArray("\x01\0\0", 3)),
                                                 312, QByteArray("\x40\x00", 2)));
    }

    void checkReportsEachFinding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("findings");
        // cleanRecord() has no findings, and each row changes a few of its bytes to give one kind
        // of finding.
        const QByteArray clean = cleanRecord();
        QTest::newRow("nothing") << clean << QByteArray();
        // A 4-byte MinDmg of 9 at 232, then a 2-byte MaxDmg of 8 at 236. The same layout gives Dur
        // and MaxDur at 264 and 268, Charges and MaxCharges at 256 and 260, and MinAddDmg and
        // MaxAddDmg at 348 and 352.
        QTest::newRow("damage") << with(clean, 232, QByteArray("\x09\0\0\0\x08\0", 6))
                                << QByteArray("a.mgi: MinDmg: 9 is above MaxDmg 8\n");
        QTest::newRow("durability") << with(clean, 264, QByteArray("\x02\0\0\0\x01\0", 6))
                                    << QByteArray("a.mgi: Dur: 2 is above MaxDur 1\n");
        QTest::newRow("charges") << with(clean, 256, QByteArray("\x02\0\0\0\x01\0", 6))
                                 << QByteArray("a.mgi: Charges: 2 is above MaxCharges 1\n");
        QTest::newRow("added damage") << with(clean, 348, QByteArray("\x02\0\0\0\x01\0", 6))
                                      << QByteArray("a.mgi: MinAddDmg: 2 is above MaxAddDmg 1\n");
        QTest::newRow("a code on no line")
            << with(clean, 217, "\x09")
            << QByteArray("a.mgi: EquipPlace: code 09 is on no line of its list: the window shows nothing for it\n");
        QTest::newRow("Quality 3") << with(clean, 88, "\x03")
                                   << QByteArray("a.mgi: Quality: 3 is not 0, 1 or 2: no button shows it\n");
        // A single byte gives two findings: what the box shows, and what a Load and Save would
        // write back.
        QTest::newRow("Identified 2")
            << with(clean, 84, "\x02")
            << QByteArray("a.mgi: Identified: 2 is not 0 or 1: the box shows it clear\n"
                          "a.mgi: Identified: a Load and Save change bytes 84: 02 to 00 (the box saves 0 or 1)\n");
        // 64 bytes of 'n' fill 89 to 152, so UnidName has no closing zero before ItemName begins
        // at 153.
        QTest::newRow("a name with no zero")
            << with(clean, 89, QByteArray(64, 'n'))
            << QByteArray(
                   "a.mgi: UnidName: no closing zero in bytes 89 to 152: the name runs on into the bytes after it\n");
        // 0x0141 is 5 × 64 + 1. The low fraction bit is lost, so a Save writes 0x0140.
        QTest::newRow("fraction bits")
            << with(clean, 312, "\x41\x01")
            << QByteArray(
                   "a.mgi: PlusMana: a Load and Save change bytes 312..313: 41 01 to 40 01 (the fraction bits are saved as 0)\n");
        QTest::newRow("absorbed in its other form")
            << with(clean, 324, QByteArray("\x05\0\0\0", 4))
            << QByteArray("a.mgi: DmgAbsorbed: a Load and Save change bytes 324..327: 05 00 00 00 to 00 00 00 00 "
                          "(the amount is saved in its other form)\n");
    }

    void checkReportsEachFinding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, findings);
        withDefaultNames();
        write("a.mgi", bytes);
        makeOld(path("a.mgi"));
        const MgiRun run = mgi({"check", "a.mgi"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, findings);
        // Findings give status 1 and none give 0. The file's bytes and time must stay as they
        // were.
        QCOMPARE(run.status, findings.isEmpty() ? 0 : 1);
        QCOMPARE(contentsOf(path("a.mgi")), bytes);
        QCOMPARE(QFileInfo(path("a.mgi")).lastModified(), oldTime);
    }

    void checkOfSeveralFilesGivesTheWorstStatus()
    {
        withDefaultNames();
        write("clean.mgi", cleanRecord());
        write("odd.mgi", with(cleanRecord(), 88, "\x03"));
        write("short.mgi", "abc");
        // The same file given twice still gives status 0, and one file with a finding gives 1.
        QCOMPARE(mgi({"check", "clean.mgi", "clean.mgi"}).status, 0);
        QCOMPARE(mgi({"check", "clean.mgi", "odd.mgi"}).status, 1);
        // An unreadable or missing file raises the status to 2, while the finding in odd.mgi is
        // still printed.
        const MgiRun trouble = mgi({"check", "short.mgi", "odd.mgi", "none.mgi"});
        QCOMPARE(trouble.status, 2);
        QCOMPARE(trouble.out, QByteArray("odd.mgi: Quality: 3 is not 0, 1 or 2: no button shows it\n"));
        QCOMPARE(trouble.err, QByteArray("mgi: short.mgi: Read beyond end of file.\nmgi: none.mgi: File not found.\n"));

        // Without a name list no code can be on no line.
        QVERIFY(QFile::remove(path("Data.txt")));
        // Code 9 in EquipPlace is reported only when a list exists that lacks it.
        write("nowhere.mgi", with(cleanRecord(), 217, "\x09"));
        const MgiRun nowhere = mgi({"check", "nowhere.mgi"});
        QCOMPARE(nowhere.out, QByteArray());
        QCOMPARE(nowhere.status, 0);
    }

    // A folder stands for its .mgi files, sorted by name, and with -r for
    // its sub-folders' in their places; a folder that cannot be read is
    // reported and the rest still done.
    void aFolderGivesItsRecords_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files"); // the table's rows
        QTest::addColumn<QByteArray>("message");
        // Files are sorted by name in any case, and .MGI counts as .mgi. Hidden entries, other
        // extensions and names with extra suffixes are left out.
        QTest::newRow("a folder") << QStringList{"d"} << QStringList{"d/A.mgi", "d/b.MGI", "d/c.mgi"} << QByteArray();
        QTest::newRow("with a slash") << QStringList{"d/"} << QStringList{"d/A.mgi", "d/b.MGI", "d/c.mgi"}
                                      << QByteArray();
        // With -r a sub-folder's files sort in at the sub-folder's name, so d/bb comes between
        // d/b.MGI and d/c.mgi.
        QTest::newRow("its sub-folders") << QStringList{"-r", "d"}
                                         << QStringList{"d/A.mgi", "d/b.MGI", "d/bb/x.mgi", "d/bb/y/z.mgi", "d/c.mgi"}
                                         << QByteArray();
        // Arguments keep their order, and a folder given directly is read without -r.
        QTest::newRow("beside a file") << QStringList{"c.mgi", "d/bb"} << QStringList{"c.mgi", "d/bb/x.mgi"}
                                       << QByteArray();
        QTest::newRow("an empty folder") << QStringList{"e"} << QStringList() << QByteArray();
        // A missing folder is reported, gives status 2, and c.mgi is still listed.
        QTest::newRow("no such folder") << QStringList{"none/", "c.mgi"} << QStringList{"c.mgi"}
                                        << QByteArray("mgi: none/: Invalid filename.\n");
    }

    void aFolderGivesItsRecords()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QFETCH(QByteArray, message);
        withDefaultNames();
        QVERIFY(QDir(m_dir->path()).mkpath("d/bb/y") && QDir(m_dir->path()).mkpath("d/.hidden")
                && QDir(m_dir->path()).mkpath("e"));
        // Each file has Quality 3, so check gives one finding per file it reads, and the found
        // list can be compared with files.
        const QByteArray odd = with(cleanRecord(), 88, "\x03"); // a finding for check
        for (const char *name : {"c.mgi", "d/c.mgi", "d/A.mgi", "d/b.MGI", "d/bb/x.mgi", "d/bb/y/z.mgi",
                                 "d/.hidden.mgi", "d/.hidden/h.mgi", "d/notes.txt", "d/c.mgi.x7Kq2p"})
            write(name, odd);
        // A link back up is not gone round.
        QVERIFY(QFile::link("..", path("d/bb/up")));

        // The d/bb/up link points to "..", so following it would lead back into d. The expected
        // rows show that it is not followed.
        const MgiRun table = mgi(QStringList{"table"} + arguments);
        QCOMPARE(table.err, message);
        QCOMPARE(table.status, message.isEmpty() ? 0 : 2);
        QStringList rows;
        // Each row's File is the text before its first comma; the header row is skipped by mid(1).
        for (const QByteArray &line : linesOf(table.out).mid(1))
            rows += QString::fromUtf8(line.left(line.indexOf(',')));
        QCOMPARE(rows, files);

        const MgiRun check = mgi(QStringList{"check"} + arguments);
        QCOMPARE(check.err, message);
        // Status is 2 when there is a message, otherwise 1 when any file was read (each has a
        // finding) and 0 for an empty folder.
        QCOMPARE(check.status, message.isEmpty() ? (files.isEmpty() ? 0 : 1) : 2);
        QStringList found;
        for (const QByteArray &line : linesOf(check.out))
            found += QString::fromUtf8(line.left(line.indexOf(": ")));
        QCOMPARE(found, files);
    }

    // A folder that cannot be read is reported and the others still done.
    // Permissions are only real to a user that is not root: the run gives
    // up the capabilities that pass them by, and meets a folder that no one
    // may read.
    void aFolderThatCannotBeReadIsReported()
    {
        // d/b.mgi can be read while d/locked is given mode 0, so -r reaches a folder that cannot
        // be listed.
        QVERIFY(QDir(m_dir->path()).mkpath("d/locked"));
        write("d/b.mgi", namedRecord());
        write("d/locked/a.mgi", namedRecord());
        const QByteArray locked = QFile::encodeName(path("d/locked"));
        QVERIFY(::chmod(locked.constData(), 0) == 0);
        // The scope guard gives the folder 0700 again, however the test ends, so the temporary
        // folder can be removed.
        const auto unlock = qScopeGuard([&] { ::chmod(locked.constData(), 0700); });
        for (const char *command : {"table", "check"}) {
            MgiRun run;
            {
                // FilePermissionsHeld is in force only for the run inside this block.
                const FilePermissionsHeld permissions;
                run = mgi({command, "-r", "d", "--names", defaultNameListPath()});
            }
            QCOMPARE(run.err, QByteArray("mgi: d/locked: File access denied.\n"));
            QCOMPARE(run.status, 2);
            // The table still holds the row of the folder that could be read.
            if (QByteArray(command) == "table") {
                const QList<QByteArray> lines = linesOf(run.out);
                QCOMPARE(lines.size(), 2);
                QVERIFY(lines[1].startsWith("d/b.mgi,"));
            }
        }
    }

    void theDefaultNameListIsClean()
    {
        // check with only --names checks the name list itself. The default list must give no
        // output and status 0.
        const MgiRun run = mgi({"check", "--names", defaultNameListPath()});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.status, 0);
        // A one-line list gives findings (status 1) whose lines begin with its file name; a
        // missing list gives 2.
        write("Short.txt", "00 a\n");
        const MgiRun shortList = mgi({"check", "--names", "Short.txt"});
        QCOMPARE(shortList.status, 1);
        QVERIFY(shortList.out.startsWith("Short.txt"));
        QCOMPARE(mgi({"check", "--names", "none.txt"}).status, 2);
    }

private:
    // A record check finds nothing in: its codes on lines of the default
    // list, every amount in the form a Save writes.
    static QByteArray cleanRecord()
    {
        QByteArray bytes(400, '\0');
        bytes = with(bytes, 89, QByteArray("Rusty dagger\0", 13));
        bytes = with(bytes, 153, QByteArray("Dagger of Dawn\0", 15));
        // Bytes 324..327 hold DmgAbsorbed 5 as its complement, FA FF FF FF, the form the
        // "absorbed" row of the data expects.
        bytes = with(bytes, 324, "\xFA\xFF\xFF\xFF");
        // MinDmg 3 at 232 is below MaxDmg 7 at 236, so check raises no damage finding.
        bytes = with(bytes, 232, QByteArray("\x03\0\0\0\x07\0", 6));
        bytes[88] = 1;
        // Quality 1 and Graphic 0x0A; other tests show 0A as "Scimitar" in the default list.
        bytes[220] = 0x0A;
        return bytes;
    }
};

// The tests only run mgi and read files, so no GUI application is built.
QTEST_GUILESS_MAIN(MgiTableTest)
#include "tst_mgitable.moc"
