// mgi apply over workbooks: as LibreOffice, Gnumeric and openpyxl saved the
// table of records made here (tests/data/make-workbooks), and as made here
// to hold each thing a workbook can be refused for.

#include "tests/support/ItemBytes.h"
#include "tests/support/MgiFolder.h"
#include "tests/support/MgiRecords.h"
#include "tests/support/MgiRun.h"
#include "tests/support/TempWorkingDir.h"
#include "tests/support/ZipFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The records of the workbooks in tests/data, as r0.mgi, r1.mgi, ...
QList<NamedBytes> recordsOfTheWorkbooks()
{
    return QList<NamedBytes>{{QStringLiteral("named"), namedRecord()}} + oddRecords();
}

QByteArray escapedXml(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// A sheet of text cells, inline, each where its column is.
QByteArray rowsOf(const QList<QStringList> &rows)
{
    QByteArray xml;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (const QString &cell : rows[r])
            xml += "<c t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escapedXml(cell) + "</t></is></c>";
        xml += "</row>";
    }
    return xml;
}

// One run of mgi in the folder, with the most memory it held at once, as
// the system counted it (its peak resident set).
struct MeasuredRun
{
    int status = -1;
    QByteArray err;
    qint64 peakMiB = 0;
};

MeasuredRun measuredMgi(const QStringList &arguments, const QString &folder)
{
    QTemporaryDir errors;
    const QByteArray errorPath = QFile::encodeName(errors.filePath("err"));
    QList<QByteArray> words{MGI_BINARY};
    for (const QString &argument : arguments)
        words << QFile::encodeName(argument);
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = open("/dev/null", O_RDWR);
        if (err < 0 || none < 0 || chdir(where.constData()) != 0)
            _exit(126);
        dup2(none, 0);
        dup2(none, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    MeasuredRun run;
    int status = 0;
    struct rusage usage = {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMiB = usage.ru_maxrss / 1024;
    QFile err(errors.filePath("err"));
    if (err.open(QIODevice::ReadOnly))
        run.err = err.readAll();
    return run;
}

} // namespace

class XlsxApplyTest : public QObject, private MgiFolder
{
    Q_OBJECT

private slots:
    void init() { makeFolder(); }

    // The table written by mgi, then as each program saved it, untouched
    // and with the first row's price, place and flag changed there: typed
    // 1234 (openpyxl: the float 1234.0), 05 into the text column, FALSE as
    // a boolean. Each applies to the bytes expected, and an untouched one
    // touches no file.
    void producersWorkbooksApply_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<bool>("edited");
        for (const char *producer : {"openpyxl", "libreoffice", "gnumeric"})
            for (const bool edited : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(producer, edited ? "edited" : "unchanged")))
                    << QStringLiteral("%1-%2.xlsx").arg(producer, edited ? "edited" : "unchanged") << edited;
        // LibreOffice's own format, saved from the workbook.
        for (const bool edited : {false, true})
            QTest::newRow(edited ? "libreoffice .ods, edited" : "libreoffice .ods, unchanged")
                << QStringLiteral("libreoffice-%1.ods").arg(edited ? "edited" : "unchanged") << edited;
    }

    void producersWorkbooksApply()
    {
        QFETCH(QString, workbook);
        QFETCH(bool, edited);
        withDefaultNames();
        const QList<NamedBytes> records = recordsOfTheWorkbooks();
        const QStringList files = writeRecords(records, Age::Old);
        if (const QString keep = qEnvironmentVariable("MGIXLSX_KEEP_TABLE"); !keep.isEmpty()) {
            const MgiRun table = mgi(QStringList{"table", "-o", keep} + files);
            QCOMPARE(table.status, 0);
        }
        const QString table = QStringLiteral("t.") + QFileInfo(workbook).suffix();
        QVERIFY(QFile::copy(QStringLiteral(MGIXLSX_DATA "/") + workbook, path(table)));
        const QStringList before = entries();

        const MgiRun run = mgi({"apply", table});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QByteArray expected = records[0].bytes;
        if (edited)
            expected =
                with(with(with(expected, 228, QByteArray("\xD2\x04\0", 3)), 217, "\x05"), 84, QByteArray(1, '\0'));
        QCOMPARE(contentsOf(path(files[0])), expected);
        QCOMPARE(QFileInfo(path(files[0])).lastModified() == oldTime, !edited);
        for (int i = 1; i < files.size(); ++i) {
            QVERIFY2(contentsOf(path(files[i])) == records[i].bytes, qPrintable(records[i].name));
            QCOMPARE(QFileInfo(path(files[i])).lastModified(), oldTime);
        }
        QCOMPARE(entries(), before);
    }

    // A date a spreadsheet typed into a number cell, "1/2/2026" in Price,
    // LibreOffice's in either format, Gnumeric's by its own date format, is
    // refused as the date it shows, by the sheet's own row, the sheet named
    // (it is not the one named Table); nothing is written.
    void aDateASpreadsheetTypedIsRefused_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("LibreOffice, .ods") << "libreoffice-dated.ods"
                                           << "dated";
        QTest::newRow("LibreOffice, .xlsx") << "libreoffice-dated.xlsx"
                                            << "dated";
        QTest::newRow("Gnumeric, .xlsx") << "gnumeric-dated.xlsx"
                                         << "dated.csv";
    }

    void aDateASpreadsheetTypedIsRefused()
    {
        QFETCH(QString, workbook);
        QFETCH(QString, sheet);
        withDefaultNames();
        const QList<NamedBytes> records = recordsOfTheWorkbooks();
        const QStringList files = writeRecords(records, Age::Old);
        const QString table = QStringLiteral("t.") + QFileInfo(workbook).suffix();
        QVERIFY(QFile::copy(QStringLiteral(MGIXLSX_DATA "/") + workbook, path(table)));
        const QStringList before = entries();
        const MgiRun run = mgi({"apply", table});
        QCOMPARE(run.err, (QStringLiteral("mgi: %1 (sheet %2):2: Price: a date (2026-01-02), not a number: "
                                          "type the number.\n")
                               .arg(table, sheet)
                               .toUtf8()));
        QCOMPARE(run.status, 2);
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(QFileInfo(path(files[i])).lastModified(), oldTime);
        QCOMPARE(entries(), before);
    }

    // A workbook is held to every rule of a CSV table: a bad cell is named
    // by its row and column, and nothing is written; a dry run writes
    // nothing either.
    void aWorkbookIsJudgedAsATable()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        makeOld(path("a.mgi"));
        write("t.xlsx",
              workbookOf(rowsOf({{"Price", "File", "ItemName"}, {"7", "a.mgi", "Blade"}, {"12x", "b.mgi", "x"}})));
        const MgiRun refused = mgi({"apply", "t.xlsx"});
        QCOMPARE(refused.err, QByteArray("mgi: t.xlsx:3: Price: '12x' is not a valid integer value.\n"));
        QCOMPARE(refused.status, 2);

        write("t.xlsx", workbookOf(rowsOf({{"Price", "File", "ItemName"}, {"7", "a.mgi", "Blade"}})));
        const QStringList before = entries();
        const MgiRun dry = mgi({"apply", "t.xlsx", "--dry-run"});
        QCOMPARE(dry.err, QByteArray());
        QVERIFY2(dry.out.startsWith("a.mgi:\nItemName "), dry.out.constData());
        QCOMPARE(entries(), before);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
        QCOMPARE(QFileInfo(path("a.mgi")).lastModified(), oldTime);

        QCOMPARE(mgi({"apply", "t.xlsx"}).status, 0);
        QCOMPARE(contentsOf(path("a.mgi")),
                 with(with(namedRecord(), 228, QByteArray("\x07\0\0", 3)), 153, QByteArray("Blade\0", 6)));
    }

    // A workbook's notes (#) are passed over whatever their cells hold, an
    // error value or a formula never worked out too; a cell beside the
    // header's last is refused, as in a CSV.
    void aWorkbooksNotesArePassedOver_data()
    {
        QTest::addColumn<QByteArray>("cells"); // of row 2, after File a.mgi and Strength 9
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("an error value in the notes")
            << QByteArray("<c r=\"C2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>") << QByteArray();
        QTest::newRow("a formula with no value in the notes")
            << QByteArray("<c r=\"C2\"><f>A1</f></c>") << QByteArray();
        QTest::newRow("a cell past the header")
            << QByteArray("<c r=\"D2\" t=\"inlineStr\"><is><t>stray</t></is></c>")
            << QByteArray("mgi: t.xlsx:2: column 4: a cell in a column with no header: give the column a header "
                          "(# for notes) or empty the cell.\n");
    }

    void aWorkbooksNotesArePassedOver()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QByteArray, message);
        write("a.mgi", namedRecord());
        const auto text = [](const char *reference, const char *text) {
            return "<c r=\"" + QByteArray(reference) + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
        };
        write("t.xlsx", workbookOf("<row r=\"1\">" + text("A1", "File") + text("B1", "Strength") + text("C1", "#why")
                                   + "</row><row r=\"2\">" + text("A2", "a.mgi") + "<c r=\"B2\"><v>9</v></c>" + cells
                                   + "</row>"));
        const MgiRun run = mgi({"apply", "t.xlsx"});
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, message.isEmpty() ? 0 : 2);
        QCOMPARE(contentsOf(path("a.mgi")), message.isEmpty() ? with(namedRecord(), 380, "\x09") : namedRecord());
    }

    // What is no workbook, or one apply must not take, is refused naming
    // the file, and the row where there is one; nothing is written.
    void badWorkbooksAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a CSV named .xlsx") << "t.xlsx" << QByteArray("File,Price\na.mgi,7\n")
                                           << QByteArray("mgi: t.xlsx: not a workbook: the file is no zip archive.\n");
        QTest::newRow("a CSV named .ods") << "t.ods" << QByteArray("File,Price\na.mgi,7\n")
                                          << QByteArray("mgi: t.ods: not a workbook: the file is no zip archive.\n");
        const QByteArray good = workbookOf(rowsOf({{"File", "Price"}, {"a.mgi", "7"}}));
        QTest::newRow("cut short") << "t.xlsx" << good.left(good.size() - 30)
                                   << QByteArray("mgi: t.xlsx: not a workbook: the file is no zip archive.\n");
        QTest::newRow("a cell too long")
            << "t.xlsx" << workbookOf(rowsOf({{"File", "ItemName"}, {"a.mgi", QString(70000, u'n')}}))
            << QByteArray("mgi: t.xlsx:2: ItemName: the cell holds more than 65536 characters.\n");
        QTest::newRow("an error value")
            << "t.xlsx"
            << workbookOf("<row r=\"1\"><c t=\"inlineStr\"><is><t>File</t></is></c></row>"
                          "<row r=\"2\"><c t=\"e\"><f>1+</f><v>#NAME?</v></c></row>")
            << QByteArray("mgi: t.xlsx:2: File: an error value, #NAME?, where the table had a value.\n");
        // What a file is, is told by its bytes, whatever its name says.
        const QByteArray excel97 = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
        const QByteArray wayOut = "an Excel 97 workbook: save it as .xlsx or .ods.\n";
        QTest::newRow("an Excel 97 workbook") << "t.xls" << excel97 << "mgi: t.xls: " + wayOut;
        QTest::newRow("an Excel 97 workbook named .xlsx") << "t.xlsx" << excel97 << "mgi: t.xlsx: " + wayOut;
        QTest::newRow("an Excel 97 workbook named .csv") << "t.csv" << excel97 << "mgi: t.csv: " + wayOut;
        QTest::newRow("a text in UTF-16")
            << "t.csv"
            << QByteArray("\xFF\xFE"
                          "F\0i\0l\0e\0\n\0",
                          12)
            << QByteArray("mgi: t.csv: a text in UTF-16: save it as CSV in UTF-8, .xlsx or .ods.\n");
        QTest::newRow("a record") << "t.csv" << namedRecord()
                                  << QByteArray("mgi: t.csv: not a table: the file holds bytes that are no text; "
                                                "save the table as CSV (UTF-8), .xlsx or .ods.\n");
        QTest::newRow("an OpenDocument text")
            << "t.odt"
            << zipOf({{"mimetype", "application/vnd.oasis.opendocument.text", false}, {"content.xml", "<x/>"}})
            << QByteArray("mgi: t.odt: an OpenDocument file of another kind (text), not a spreadsheet: "
                          "save the table as .ods or .xlsx.\n");
        QTest::newRow("a date in an .ods")
            << "t.ods"
            << odsOf(odsTable("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>File</text:p>"
                              "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>Price</text:p>"
                              "</table:table-cell></table:table-row><table:table-row "
                              "table:number-rows-repeated=\"4\"/><table:table-row><table:table-cell "
                              "office:value-type=\"string\"><text:p>a.mgi</text:p></table:table-cell>"
                              "<table:table-cell office:value-type=\"date\" office:date-value=\"2026-01-02\"/>"
                              "</table:table-row>"))
            << QByteArray("mgi: t.ods:6: Price: a date (2026-01-02), not a number: type the number.\n");
    }

    void badWorkbooksAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, workbook);
        QFETCH(QByteArray, message);
        withDefaultNames();
        write("a.mgi", namedRecord());
        write(name, workbook);
        const QStringList before = entries();
        const MgiRun run = mgi({"apply", name});
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, 2);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
        QCOMPARE(entries(), before);
    }

    // A workbook of half a megabyte that unpacks to 256 MiB of what no cell
    // holds (the XML reader would hold it whole, twice over, and more) is
    // refused within the command's bound of memory, 256 MiB, as soon as the
    // stretch is longer than any cell.
    void aGigabyteOfMarkupIsRefusedInBoundedMemory_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("filler");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("what");
        QTest::newRow("a comment") << QByteArray("<!--") << QByteArray("comment ") << QByteArray("-->")
                                   << QByteArray("a comment");
        QTest::newRow("a processing instruction") << QByteArray("<?note ") << QByteArray("instruction ")
                                                  << QByteArray("?>") << QByteArray("a processing instruction");
        QTest::newRow("blanks between rows")
            << QByteArray() << QByteArray("  \t  ") << QByteArray() << QByteArray("a text or blanks");
        QTest::newRow("text between rows")
            << QByteArray() << QByteArray("text") << QByteArray() << QByteArray("a text or blanks");
        QTest::newRow("an attribute value") << QByteArray("<row r=\"3\" x=\"") << QByteArray("value")
                                            << QByteArray("\"/>") << QByteArray("a tag and its attributes");
    }

    void aGigabyteOfMarkupIsRefusedInBoundedMemory()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, filler);
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, what);
        withDefaultNames();
        write("a.mgi", namedRecord());
        QList<ZipEntry> members = workbookMembers(rowsOf({{"File", "ItemName"}, {"a.mgi", "x"}}));
        ZipEntry &sheet = members[4];
        const qsizetype at = sheet.bytes.indexOf("</sheetData>");
        sheet.tail = tail + sheet.bytes.mid(at);
        sheet.bytes = sheet.bytes.left(at) + head;
        sheet.filler = filler;
        sheet.fillerTimes = (qint64(256) << 20) / filler.size();
        write("t.xlsx", zipOf(members));
        QVERIFY(QFileInfo(path("t.xlsx")).size() < (1 << 20));
        const MeasuredRun run = measuredMgi({"apply", "t.xlsx"}, path("."));
        QCOMPARE(run.err, QByteArray("mgi: t.xlsx: the workbook is refused: xl/worksheets/sheet1.xml, line ")
                              + "1: " + what + " longer than 1024 KiB, more than any cell of a table needs.\n");
        QCOMPARE(run.status, 2);
        QVERIFY2(run.peakMiB < 256, qPrintable(QStringLiteral("%1 MiB").arg(run.peakMiB)));
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
    }

    // A table read from a pipe that gives nothing yet, or only its header,
    // ends at once when a signal asks, leaving nothing behind.
    void aTableOnAnIdlePipeEndsAtASignal_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::newRow("nothing yet") << QByteArray();
        QTest::newRow("its header") << QByteArray("File,Price\n");
        QTest::newRow("a row") << QByteArray("File,Price\na.mgi,7\n");
    }

    void aTableOnAnIdlePipeEndsAtASignal()
    {
        QFETCH(QByteArray, given);
        withDefaultNames();
        write("a.mgi", namedRecord());
        const QStringList before = entries();
        QProcess process;
        process.setWorkingDirectory(path("."));
        process.start(QStringLiteral(MGI_BINARY), {"apply", "-"});
        QVERIFY(process.waitForStarted());
        if (!given.isEmpty()) {
            process.write(given);
            QVERIFY(process.waitForBytesWritten());
        }
        QTest::qWait(300);
        QCOMPARE(process.state(), QProcess::Running);
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY2(process.waitForFinished(1000), "apply did not end within a second of SIGTERM");
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
        QCOMPARE(entries(), before);
    }

    // A zip bomb: a cell of 32 MiB that packs into 32 KiB. Apply
    // reads no more of it than a cell may hold, and refuses it.
    void aZipBombIsRefused()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        QList<ZipEntry> members = workbookMembers(rowsOf({{"File", "ItemName"}, {"a.mgi", "x"}}));
        members[4].bytes.replace("<t xml:space=\"preserve\">x", "<t>" + QByteArray(qsizetype(32) << 20, 'n'));
        write("t.xlsx", zipOf(members));
        QVERIFY(QFileInfo(path("t.xlsx")).size() < (64 << 10));
        const MgiRun run = mgi({"apply", "t.xlsx"});
        QCOMPARE(run.err, QByteArray("mgi: t.xlsx:2: ItemName: the cell holds more than 65536 characters.\n"));
        QCOMPARE(run.status, 2);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
    }
};

QTEST_GUILESS_MAIN(XlsxApplyTest)
#include "tst_xlsxapply.moc"
