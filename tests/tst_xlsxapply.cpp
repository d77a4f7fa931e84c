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
#include <QTest>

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
        QVERIFY(QFile::copy(QStringLiteral(MGIXLSX_DATA "/") + workbook, path("t.xlsx")));
        const QStringList before = entries();

        const MgiRun run = mgi({"apply", "t.xlsx"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QByteArray expected = records[0].bytes;
        if (edited)
            expected = with(with(with(expected, 228, QByteArray("\xD2\x04\0", 3)), 217, "\x05"), 84, QByteArray(1, '\0'));
        QCOMPARE(contentsOf(path(files[0])), expected);
        QCOMPARE(QFileInfo(path(files[0])).lastModified() == oldTime, !edited);
        for (int i = 1; i < files.size(); ++i) {
            QVERIFY2(contentsOf(path(files[i])) == records[i].bytes, qPrintable(records[i].name));
            QCOMPARE(QFileInfo(path(files[i])).lastModified(), oldTime);
        }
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
        write("t.xlsx", workbookOf(rowsOf({{"Price", "File", "ItemName"}, {"7", "a.mgi", "Blade"}, {"12x", "b.mgi", "x"}})));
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
        QCOMPARE(contentsOf(path("a.mgi")), with(with(namedRecord(), 228, QByteArray("\x07\0\0", 3)), 153,
                                                 QByteArray("Blade\0", 6)));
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
        QTest::newRow("a formula with no value in the notes") << QByteArray("<c r=\"C2\"><f>A1</f></c>") << QByteArray();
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
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a CSV named .xlsx") << QByteArray("File,Price\na.mgi,7\n")
                                           << QByteArray("mgi: t.xlsx: not a workbook: the file is no zip archive.\n");
        const QByteArray good = workbookOf(rowsOf({{"File", "Price"}, {"a.mgi", "7"}}));
        QTest::newRow("cut short") << good.left(good.size() - 30)
                                   << QByteArray("mgi: t.xlsx: not a workbook: the file is no zip archive.\n");
        QTest::newRow("a cell too long")
            << workbookOf(rowsOf({{"File", "ItemName"}, {"a.mgi", QString(70000, u'n')}}))
            << QByteArray("mgi: t.xlsx:2: ItemName: the cell holds more than 65536 characters.\n");
        QTest::newRow("an error value")
            << workbookOf("<row r=\"1\"><c t=\"inlineStr\"><is><t>File</t></is></c></row>"
                          "<row r=\"2\"><c t=\"e\"><f>1+</f><v>#NAME?</v></c></row>")
            << QByteArray("mgi: t.xlsx:2: File: an error value, #NAME?, where the table had a value.\n");
    }

    void badWorkbooksAreRefused()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QByteArray, message);
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("t.xlsx", workbook);
        const QStringList before = entries();
        const MgiRun run = mgi({"apply", "t.xlsx"});
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, 2);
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
