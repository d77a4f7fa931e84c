// mgi apply over the tables modders really make: notes and empty columns
// beside the keys, a header of a few keys, a new record typed in a few cells,
// a CSV a spreadsheet opened in another character set and saved again, and
// tables whose many refusals must still be read by someone.

#include "tests/support/ItemBytes.h"
#include "tests/support/MgiFolder.h"
#include "tests/support/MgiRecords.h"
#include "tests/support/MgiRun.h"
#include "tests/support/TempWorkingDir.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QByteArray withStrength(const QByteArray &bytes, int strength)
{
    return with(bytes, 380, QByteArray(1, char(strength)));
}

QByteArray withName(const QByteArray &bytes, const QByteArray &name)
{
    return with(bytes, 153, name + '\0');
}

QByteArray withPrice(const QByteArray &bytes, int price)
{
    const char little[] = {char(price & 0xFF), char((price >> 8) & 0xFF), char(price >> 16)};
    return with(bytes, 228, QByteArray(little, 3));
}

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The UTF-8 text as a spreadsheet that read it in `characterSet` saves it
// again as UTF-8, by iconv(1), which shares no code with mgi.
QByteArray misread(const QByteArray &utf8, const QString &characterSet)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {"-f", characterSet, "-t", "UTF-8"});
    iconv.write(utf8);
    iconv.closeWriteChannel();
    if (!iconv.waitForFinished(10000) || iconv.exitCode() != 0)
        qFatal("iconv -f %s failed", qPrintable(characterSet));
    return iconv.readAllStandardOutput();
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

const QByteArray misreadAdvice = "the table was opened in another character set: open it as UTF-8.\n";

} // namespace

class MgiApplyRowsTest : public QObject, private MgiFolder
{
    Q_OBJECT

    MgiRun apply(const QByteArray &csv, const QStringList &options = {}) const
    {
        write("t.csv", csv);
        return mgi(QStringList{"apply", "t.csv"} + options);
    }

private slots:
    void init() { makeFolder(); }

    // What a header holds beside the keys is passed over where it can hold
    // nothing meant for a record, and refused with the way out where it
    // may: the key it is a slip of, or the # that makes it notes.
    void headersModdersWrite_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a notes column") << QByteArray("File,Strength,#Notes\na.mgi,9,remember to rebalance\n")
                                        << QByteArray();
        QTest::newRow("notes first, twice, one a bare #")
            << QByteArray("#,File,# why,Strength\nsee below,a.mgi,\"x, y\",9\n") << QByteArray();
        QTest::newRow("notes at the end left out of a row")
            << QByteArray("File,Strength,#Notes,\na.mgi,9\n") << QByteArray();
        QTest::newRow("empty columns of no header") << QByteArray("File,Strength,,\na.mgi,9,,\n") << QByteArray();
        QTest::newRow("blank cells past the header") << QByteArray("File,Strength\na.mgi,9,, \n") << QByteArray();
        QTest::newRow("a cell under an empty header")
            << QByteArray("File,,Strength\na.mgi,x,9\n")
            << QByteArray("mgi: t.csv:2: column 2: a cell in a column with no header: give the column a header "
                          "(# for notes) or empty the cell.\n");
        QTest::newRow("a cell past the header")
            << QByteArray("File,Strength\na.mgi,9,,x\n")
            << QByteArray("mgi: t.csv:2: column 4: a cell in a column with no header: give the column a header "
                          "(# for notes) or empty the cell.\n");
        QTest::newRow("a letter wrong") << QByteArray("File,Strength,Prise\na.mgi,9,5\n")
                                        << QByteArray("mgi: t.csv:1: Prise: no such column; did you mean Price?\n");
        QTest::newRow("two letters swapped")
            << QByteArray("File,Strnegth\na.mgi,9\n")
            << QByteArray("mgi: t.csv:1: Strnegth: no such column; did you mean Strength?\n");
        QTest::newRow("a key in words") << QByteArray("File,Strength,Item Name\na.mgi,9,x\n")
                                        << QByteArray(
                                               "mgi: t.csv:1: Item Name: no such column; did you mean ItemName?\n");
        QTest::newRow("notes without their #")
            << QByteArray("File,Strength,Notes\na.mgi,9,x\n")
            << QByteArray("mgi: t.csv:1: Notes: no such column (see: mgi fields); begin its header with # to keep "
                          "it as notes.\n");
        QTest::newRow("a byte-order mark inside a name")
            << QByteArray("File,\xEF\xBB\xBFStrength\na.mgi,9\n")
            << QByteArray("mgi: t.csv:1: \\uFEFFStrength: no such column; did you mean Strength?\n");
        QTest::newRow("a zero-width space inside a name")
            << QByteArray("File,Stren\xE2\x80\x8Bgth\na.mgi,9\n")
            << QByteArray("mgi: t.csv:1: Stren\\u200Bgth: no such column; did you mean Strength?\n");
        QTest::newRow("no File, a key near it")
            << QByteArray("Files,Strength\na.mgi,9\n")
            << QByteArray("mgi: t.csv:1: Files: no such column; did you mean File?\nmgi: t.csv:1: no File column.\n");
    }

    void headersModdersWrite()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QByteArray, message);
        write("a.mgi", namedRecord());
        const MgiRun run = apply(csv);
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, message.isEmpty() ? 0 : 2);
        QCOMPARE(contentsOf(path("a.mgi")), message.isEmpty() ? withStrength(namedRecord(), 9) : namedRecord());
        QCOMPARE(entries(), (QStringList{"a.mgi", "t.csv"}));
    }

    // A row that makes a new record of zeros needs only the cells it sets,
    // in a header of a few keys or of all; the table says what it took.
    // A file that is there is still read cell by cell.
    void aNewRecordsRowNeedsOnlyItsCells_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("made");
        const QByteArray zeros(400, '\0');
        QTest::newRow("a header of a few keys")
            << QByteArray("File,ItemName,Price\nnew.mgi,Fresh,5\n")
            << QByteArray("mgi: t.csv: the new record of line 2 takes ItemName and Price; every other field is 0.\n")
            << withPrice(withName(zeros, "Fresh"), 5);
        QTest::newRow("a cell of them left empty")
            << QByteArray("File,ItemName,Price,Graphic\nnew.mgi,,5,\n")
            << QByteArray("mgi: t.csv: the new record of line 2 takes Price; every other field is 0.\n")
            << withPrice(zeros, 5);
        QTest::newRow("an empty Bytes cell")
            << QByteArray("File,Strength,Quality,Identified,Bytes\nnew.mgi,9,,,\n")
            << QByteArray("mgi: t.csv: the new record of line 2 takes Strength; every other field is 0.\n")
            << withStrength(zeros, 9);
        QTest::newRow("several, some empty")
            << QByteArray("File,Strength,Price\nn1.mgi,9,\nn2.mgi,,\nn3.mgi,,\nn4.mgi,9,5\n")
            << QByteArray("mgi: t.csv: the 4 new records (lines 2, 3, 4 and 1 more) take Strength and Price; every "
                          "other field is 0.\n")
            << withStrength(zeros, 9);
        QTest::newRow("no cell set") << QByteArray("File,ItemName\nnew.mgi,\n")
                                     << QByteArray("mgi: t.csv: the new record of line 2 sets no field: every field is "
                                                   "0.\n")
                                     << zeros;
        QTest::newRow("an empty cell of a file that is there")
            << QByteArray("File,Price\nnew.mgi,5\na.mgi,\n")
            << QByteArray("mgi: t.csv:3: Price: '' is not a valid integer value.\n") << QByteArray();
    }

    void aNewRecordsRowNeedsOnlyItsCells()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, made);
        withDefaultNames();
        write("a.mgi", namedRecord());
        const MgiRun run = apply(csv);
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, made.isEmpty() ? 2 : 0);
        const QString first = QString::fromUtf8(linesOf(csv).at(1).split(',').constFirst());
        if (made.isEmpty())
            QVERIFY(!QFile::exists(path(first)));
        else
            QCOMPARE(contentsOf(path(first)), made);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
    }

    // The rows mgi table writes, a new one made from a copy of one with
    // its Bytes and most cells emptied; and a row of a file that is there
    // with its Bytes emptied starts from the file, whatever changed it.
    void aRowOfAWholeTableWithItsBytesEmptied()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        const MgiRun table = mgi({"table", "a.mgi"});
        QCOMPARE(table.status, 0);
        QList<QByteArray> lines = linesOf(table.out);
        QCOMPARE(lines.size(), 2);
        const QList<QByteArray> header = lines[0].split(',');
        QVERIFY2(!lines[1].contains('"'), lines[1].constData());
        QList<QByteArray> fresh(header.size());
        fresh[header.indexOf("File")] = "new.mgi";
        fresh[header.indexOf("ItemName")] = "Fresh";
        fresh[header.indexOf("Price")] = "5";
        QList<QByteArray> old = lines[1].split(',');
        old[header.indexOf("Bytes")] = "";
        old[header.indexOf("Strength")] = "9";
        QCOMPARE(mgi({"set", "a.mgi", "Price=77"}).status, 0);

        const MgiRun run = apply(lines[0] + '\n' + old.join(',') + '\n' + fresh.join(',') + '\n');
        QCOMPARE(
            run.err,
            QByteArray("mgi: t.csv: the new record of line 3 takes ItemName and Price; every other field is 0.\n"));
        QCOMPARE(run.status, 0);
        QCOMPARE(contentsOf(path("new.mgi")), withPrice(withName(QByteArray(400, '\0'), "Fresh"), 5));
        // The row's cells are what the record gets, its Price too.
        QCOMPARE(contentsOf(path("a.mgi")), withStrength(namedRecord(), 9));
    }

    // A table a spreadsheet read as Windows-1252 or as Latin-1 and saved as
    // UTF-8 again: every name, code and File it mangled is refused with the
    // fix, none is stored, and no file is made beside the one it stands for.
    void aTableOpenedInAnotherCharacterSetIsRefused_data()
    {
        QTest::addColumn<QString>("characterSet");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("name");
        // É is C3 89, ï C3 AF, ’ E2 80 99: 89, 80 and 99 are ‰ € ™ in
        // Windows-1252 and controls in Latin-1, which mgi writes \xHH.
        QTest::newRow("Windows-1252") << "WINDOWS-1252" << QByteArray("Ã‰pÃ©e.mgi") << QByteArray("NaÃ¯veâ€™s");
        QTest::newRow("Latin-1") << "LATIN1" << QByteArray("Ã\\x89pÃ©e.mgi") << QByteArray("NaÃ¯veâ\\x80\\x99s");
    }

    void aTableOpenedInAnotherCharacterSetIsRefused()
    {
        QFETCH(QString, characterSet);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, name);
        // A line of the list in the game's letters, as its records' Graphic.
        QByteArray names = contentsOf(defaultNameListPath());
        QVERIFY(names.contains("\n0A Scimitar"));
        write("Data.txt", names.replace("\n0A Scimitar", "\n0A \xC9p\xE9"
                                                         "e"));
        write("Épée.mgi", namedRecord());
        write("b.mgi", namedRecord());
        write("plain.mgi", namedRecord());
        QCOMPARE(mgi({"set", "b.mgi", "ItemName=Naïve’s"}).status, 0);
        const QByteArray b = contentsOf(path("b.mgi"));
        const MgiRun table = mgi({"table", "Épée.mgi", "b.mgi", "plain.mgi", "-o", "t.csv"});
        QCOMPARE(table.status, 0);
        const QByteArray good = contentsOf(path("t.csv"));
        const QStringList before = entries();

        const MgiRun run = apply(misread(good, characterSet));
        const QByteArray graphic = "Graphic: '0A " + file.left(file.size() - 4) + "' stands for '0A Épée': ";
        QCOMPARE(run.err, "mgi: t.csv:2: File: '" + file + "' stands for 'Épée.mgi': " + misreadAdvice
                              + "mgi: t.csv:3: ItemName: '" + name + "' stands for 'Naïve’s': " + misreadAdvice
                              + "mgi: t.csv:3: " + graphic + misreadAdvice + "mgi: t.csv:4: " + graphic
                              + misreadAdvice);
        QCOMPARE(run.status, 2);
        QCOMPARE(entries(), before);
        QCOMPARE(contentsOf(path("Épée.mgi")), namedRecord());
        QCOMPARE(contentsOf(path("b.mgi")), b);

        // Read as it was written, the same table changes nothing.
        const MgiRun right = apply(good);
        QCOMPARE(right.err, QByteArray());
        QCOMPARE(right.status, 0);
    }

    // The same as LibreOffice Calc made it (tests/data/make-misread-tables),
    // Windows-1252's undefined bytes read as private characters.
    void aTableLibreOfficeMisreadIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("as Windows-1252") << "misread-windows-1252.csv";
        QTest::newRow("as Latin-1") << "misread-latin-1.csv";
    }

    void aTableLibreOfficeMisreadIsRefused()
    {
        QFETCH(QString, table);
        withDefaultNames();
        const auto make = [&](const QString &file, const QString &name, const QString &unidName) {
            write(file, QByteArray(400, '\0'));
            QCOMPARE(mgi({"set", file, "ItemName=" + name, "UnidName=" + unidName}).status, 0);
        };
        make("Épée.mgi", "Épée of Ísa", "plain");
        make("dagger.mgi", "Íñigo’s ÐÝÁÏ", "Naïve");
        make("plain.mgi", "Plain", "plain");
        const QStringList before = entries();
        QByteArray records;
        for (const QString &file : before)
            records += contentsOf(path(file));

        const MgiRun run = apply(contentsOf(QStringLiteral(MGIAPPLYROWS_DATA "/") + table));
        static const QRegularExpression refusal(QStringLiteral(
            "^mgi: t\\.csv:(\\d+): (\\w+): '.+' stands for '(.+)': the table was opened in another character set: "
            "open it as UTF-8\\.$"));
        QStringList refused;
        for (const QByteArray &line : linesOf(run.err)) {
            const auto match = refusal.match(QString::fromUtf8(line));
            QVERIFY2(match.hasMatch(), line.constData());
            refused += match.captured(1) + u' ' + match.captured(2) + u' ' + match.captured(3);
        }
        QCOMPARE(refused, (QStringList{"2 File Épée.mgi", "3 UnidName Naïve", "3 ItemName Íñigo’s ÐÝÁÏ"}));
        QCOMPARE(run.status, 2);
        QCOMPARE(sorted(entries()), sorted(before + QStringList{"t.csv"}));
        QByteArray still;
        for (const QString &file : before)
            still += contentsOf(path(file));
        QCOMPARE(still, records);
    }

    // Only a cell that differs from what its row starts from is judged: a
    // real name or file that looks misread is taken as it stands; a name
    // typed so is stored with --names-as-given. A File misread is refused
    // for that, whatever else its row holds.
    void onlyAChangedCellIsJudgedMisread_data()
    {
        QTest::addColumn<QStringList>("present"); // records beside a.mgi and looks.mgi
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("made"); // what the row's file holds after; none: as before
        const QByteArray looks = withName(namedRecord(), "\xC3\xA9t\xC3\xA9"); // Ã©tÃ© in Windows-1252
        const QByteArray epee = "mgi: t.csv:2: File: 'Ã‰pÃ©e.mgi' stands for 'Épée.mgi': " + misreadAdvice;
        QTest::newRow("a name that looks misread, unchanged")
            << QStringList() << QByteArray("File,ItemName,Strength\nlooks.mgi,Ã©tÃ©,9\n") << QStringList()
            << QByteArray() << withStrength(looks, 9);
        QTest::newRow("a file that looks misread, there")
            << QStringList{"Ã‰pÃ©e.mgi"} << QByteArray("File,Strength\nÃ‰pÃ©e.mgi,9\n") << QStringList() << QByteArray()
            << withStrength(namedRecord(), 9);
        QTest::newRow("a name typed so") << QStringList() << QByteArray("File,ItemName\na.mgi,Ã©tÃ©\n") << QStringList()
                                         << "mgi: t.csv:2: ItemName: 'Ã©tÃ©' stands for 'été': " + misreadAdvice
                                         << QByteArray();
        QTest::newRow("a name typed so, as given")
            << QStringList() << QByteArray("File,ItemName,Strength\na.mgi,Ã©tÃ©,9\n") << QStringList{"--names-as-given"}
            << QByteArray() << withStrength(looks, 9);
        QTest::newRow("a file misread, its row bad too")
            << QStringList{"Épée.mgi"} << QByteArray("File,Strength\nÃ‰pÃ©e.mgi,x\n") << QStringList() << epee
            << QByteArray();
        QTest::newRow("a file misread, the one it stands for gone")
            << QStringList() << QByteArray("File,Strength\nÃ‰pÃ©e.mgi,9\n") << QStringList() << epee << QByteArray();
        QTest::newRow("a file misread, with its Bytes")
            << QStringList{"Épée.mgi"} << "File,Strength,Bytes\nÃ‰pÃ©e.mgi,9," + namedRecord().toHex() + "\n"
            << QStringList() << epee << QByteArray();
    }

    void onlyAChangedCellIsJudgedMisread()
    {
        QFETCH(QStringList, present);
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, made);
        write("a.mgi", namedRecord());
        write("looks.mgi", withName(namedRecord(), "\xC3\xA9t\xC3\xA9"));
        for (const QString &file : present)
            write(file, namedRecord());
        const QStringList before = entries();
        const QString file = QString::fromUtf8(linesOf(csv).at(1).split(',').constFirst());
        const QByteArray old = QFile::exists(path(file)) ? contentsOf(path(file)) : QByteArray();
        const MgiRun run = apply(csv, options);
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, message.isEmpty() ? 0 : 2);
        QCOMPARE(sorted(entries()), sorted(before + QStringList{"t.csv"}));
        if (!made.isEmpty())
            QCOMPARE(contentsOf(path(file)), made);
        else if (!old.isEmpty())
            QCOMPARE(contentsOf(path(file)), old);
    }

    // Many refusals of one reason are said as the first three and a count,
    // each reason in the order it was first met; a rival's changes are
    // summed up with what to do; --all-errors says every one.
    void manyRefusalsAreSummedUp_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("key");   // the column every row sets
        QTest::addColumn<QByteArray>("value"); // to this
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("150 bad prices")
            << 150 << QByteArray("Price") << QByteArray("1.5") << QStringList()
            << QByteArray("mgi: t.csv:2: Price: '1.5' is not a valid integer value.\n"
                          "mgi: t.csv:3: Price: '1.5' is not a valid integer value.\n"
                          "mgi: t.csv:4: Price: '1.5' is not a valid integer value.\n"
                          "mgi: t.csv: \xE2\x80\xA6 and 147 more rows: Price is not a valid integer value.\n");
        QTest::newRow("one more than are said")
            << 4 << QByteArray("Strength") << QByteArray("300") << QStringList()
            << QByteArray("mgi: t.csv:2: Strength: 300 is not in 0 to 255.\n"
                          "mgi: t.csv:3: Strength: 300 is not in 0 to 255.\n"
                          "mgi: t.csv:4: Strength: 300 is not in 0 to 255.\n"
                          "mgi: t.csv: \xE2\x80\xA6 and 1 more row: Strength is not in 0 to 255.\n");
        QTest::newRow("all of them said")
            << 4 << QByteArray("Strength") << QByteArray("300") << QStringList{"--all-errors"}
            << QByteArray("mgi: t.csv:2: Strength: 300 is not in 0 to 255.\n"
                          "mgi: t.csv:3: Strength: 300 is not in 0 to 255.\n"
                          "mgi: t.csv:4: Strength: 300 is not in 0 to 255.\n"
                          "mgi: t.csv:5: Strength: 300 is not in 0 to 255.\n");
        QTest::newRow("files another program changed, all said")
            << 4 << QByteArray() << QByteArray() << QStringList{"--all-errors"}
            << QByteArray("mgi: t.csv:2: Bytes: r0.mgi has changed since the table was made.\n"
                          "mgi: t.csv:3: Bytes: r1.mgi has changed since the table was made.\n"
                          "mgi: t.csv:4: Bytes: r2.mgi has changed since the table was made.\n"
                          "mgi: t.csv:5: Bytes: r3.mgi has changed since the table was made.\n"
                          "mgi: t.csv: 4 rows changed since the table was made: make a new table of them, or --force "
                          "to undo those changes.\n");
        QTest::newRow("files another program changed")
            << 5 << QByteArray() << QByteArray() << QStringList()
            << QByteArray("mgi: t.csv:2: Bytes: r0.mgi has changed since the table was made.\n"
                          "mgi: t.csv:3: Bytes: r1.mgi has changed since the table was made.\n"
                          "mgi: t.csv:4: Bytes: r2.mgi has changed since the table was made.\n"
                          "mgi: t.csv: 5 rows changed since the table was made: make a new table of them, or --force "
                          "to undo those changes.\n");
    }

    void manyRefusalsAreSummedUp()
    {
        QFETCH(int, rows);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, message);
        QStringList files;
        for (int i = 0; i < rows; ++i) {
            files += fileNameOf(i);
            write(files.constLast(), namedRecord());
        }
        QByteArray csv;
        if (key.isEmpty()) {
            // A table with Bytes, each row's file changed after it was made.
            QCOMPARE(mgi(QStringList{"table", "-o", "t.csv", "--names", defaultNameListPath()} + files).status, 0);
            csv = contentsOf(path("t.csv"));
            csv.replace(",Dagger of Dawn,", ",Dagger of Dusk,");
            QCOMPARE(mgi(QStringList{"set"} + files + QStringList{"Price=5"}).status, 0);
        } else {
            csv = "File," + key + '\n';
            for (const QString &file : files)
                csv += file.toUtf8() + ',' + value + '\n';
        }
        const QByteArray start = contentsOf(path(files.constFirst()));
        const MgiRun run = apply(csv, options + QStringList{"--names", defaultNameListPath()});
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, 2);
        for (const QString &file : files)
            QCOMPARE(contentsOf(path(file)), start);
    }

    // Two reasons at once: each is said as it comes, each summed up after.
    void reasonsAreSummedUpApart()
    {
        QByteArray csv = "File,Strength,Price\n";
        for (int i = 0; i < 5; ++i) {
            write(fileNameOf(i), namedRecord());
            csv += fileNameOf(i).toUtf8() + (i == 1 ? ",x," : ",300,") + "1.5\n";
        }
        const MgiRun run = apply(csv);
        QCOMPARE(run.err,
                 QByteArray("mgi: t.csv:2: Strength: 300 is not in 0 to 255.\n"
                            "mgi: t.csv:2: Price: '1.5' is not a valid integer value.\n"
                            "mgi: t.csv:3: Strength: 'x' is not a valid integer value.\n"
                            "mgi: t.csv:3: Price: '1.5' is not a valid integer value.\n"
                            "mgi: t.csv:4: Strength: 300 is not in 0 to 255.\n"
                            "mgi: t.csv:4: Price: '1.5' is not a valid integer value.\n"
                            "mgi: t.csv:5: Strength: 300 is not in 0 to 255.\n"
                            "mgi: t.csv: \xE2\x80\xA6 and 1 more row: Strength is not in 0 to 255.\n"
                            "mgi: t.csv: \xE2\x80\xA6 and 2 more rows: Price is not a valid integer value.\n"));
        QCOMPARE(run.status, 2);
    }

    // Past so many reasons told apart, the others are only counted.
    void refusalsOfManyReasonsAreCounted()
    {
        write("a.mgi", namedRecord());
        QByteArray header = "File";
        QByteArray expected;
        for (int i = 1; i <= 70; ++i) {
            const QByteArray name = "n" + QByteArray::number(i);
            header += ',' + name;
            if (i <= 64)
                expected += "mgi: t.csv:1: " + name
                            + ": no such column (see: mgi fields); begin its header with # to "
                              "keep it as notes.\n";
        }
        const MgiRun run = apply(header + "\na.mgi" + QByteArray(70, ',') + '\n');
        QCOMPARE(run.err, expected + "mgi: t.csv: \xE2\x80\xA6 and 6 more refused for other reasons.\n");
        QCOMPARE(run.status, 2);
    }

    // A message that quotes a long cell is cut in its middle, its end kept;
    // a name found in many lines lists the first few of them.
    void longMessagesAreCut()
    {
        write("a.mgi", namedRecord());
        const MgiRun run = apply("File,Price\na.mgi," + QByteArray(60000, '7') + "x\n");
        QCOMPARE(run.status, 2);
        QCOMPARE(linesOf(run.err).size(), 1);
        QVERIFY2(run.err.size() < 1100, run.err.left(200).constData());
        QVERIFY(run.err.startsWith("mgi: t.csv:2: Price: '777"));
        QVERIFY(run.err.contains("7\xE2\x80\xA6"
                                 "7"));
        QVERIFY(run.err.endsWith("7x' is not a valid integer value.\n"));

        const MgiRun many = apply("File,Graphic\na.mgi,a\n", {"--names", defaultNameListPath()});
        static const QRegularExpression fiveAndACount(
            QStringLiteral("^mgi: t\\.csv:2: Graphic: no line is named 'a'; candidates: ([0-9A-F]{2} [^,]+, ){4}"
                           "[0-9A-F]{2} [^,]+ and [1-9][0-9]* more\\.\n$"));
        QVERIFY2(fiveAndACount.match(QString::fromUtf8(many.err)).hasMatch(), many.err.constData());
    }
};

QTEST_GUILESS_MAIN(MgiApplyRowsTest)
#include "tst_mgiapplyrows.moc"
