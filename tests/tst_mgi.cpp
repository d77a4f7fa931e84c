// The mgi program run as users run it, over item files made here.

#include "ProjectInfo.h"
#include "cli/RunMgi.h"
#include "record/ItemRecord.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/MgiFolder.h"
#include "tests/support/MgiRecords.h"
#include "tests/support/MgiRun.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempWorkingDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Parses one line of mgi output as a JSON document. On a parse error it warns with the raw line
// and still returns the document's object. For a failed parse that object is empty, so the
// comparisons that follow fail on missing keys instead of crashing.
QJsonObject jsonOf(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", line.constData());
    return document.object();
}

// Builds the run first, first+1, …, first+count−1. For example, offsetsFrom(89, 64) gives 89 to
// 152, the 64 bytes that end just before ItemName's offset 153.
QList<int> offsetsFrom(int first, int count)
{
    QList<int> offsets;
    for (int i = first; i < first + count; ++i)
        offsets << i;
    return offsets;
}

// Splitting on newlines leaves an empty last piece when the text ends in '\n': "a\nb\n" gives
// three pieces. That piece is dropped, so the count equals the number of printed lines, and empty
// text gives an empty list.
QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The output a run of mgi writes into.
enum class Output { DevFull, ClosedPipe, Closed };

// mgi run with its standard output on /dev/full, on a pipe whose reading
// end is closed before it starts, as `| head` leaves it once it has read
// what it wanted (made so here, not raced for), or closed (`>&-`).
MgiRun runInto(Output output, const QStringList &arguments, const QString &folder)
{
    // Only standard output is redirected; standard error stays a channel of the QProcess, so the
    // error message can be read back at the end.
    QProcess process;
    process.setWorkingDirectory(folder);
    // The pipe ends stay −1 unless the ClosedPipe branch creates the pipe, so the close after the
    // run only happens in that case.
    int pipeEnds[2] = {-1, -1};
    if (output == Output::DevFull) {
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    } else if (output == Output::Closed) {
        // The modifier runs in the child after fork and before exec, so mgi starts with file
        // descriptor 1 closed. The next file it opens could take that number.
        process.setChildProcessModifier([] { close(STDOUT_FILENO); });
    } else {
        // O_CLOEXEC keeps the pipe's own descriptors from passing into mgi; only the duplicate
        // made on descriptor 1 survives the exec.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            qFatal("no pipe");
        // The reading end is closed before mgi starts, so the pipe already has no reader. The
        // first write fails at once, with no timing involved.
        close(pipeEnds[0]);
        const int writingEnd = pipeEnds[1];
        // dup2 does not copy the close-on-exec flag, so descriptor 1 in the child is a plain write
        // end of the reader-less pipe.
        process.setChildProcessModifier([writingEnd] { dup2(writingEnd, STDOUT_FILENO); });
    }
    process.start(QStringLiteral(MGI_BINARY), arguments);
    MgiRun run;
    // Thirty seconds bounds a hung run; killing it makes the exit status a crash, which the next
    // lines report as −1.
    if (!process.waitForFinished(30000))
        process.kill();
    // The parent's copy of the write end is closed only after the child is done, so no descriptor
    // is left open across tests.
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
    // A run ended by a signal is a CrashExit and gives −1 here. A 141 seen by the tests is
    // therefore an exit code that mgi returned itself.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Only standard error is collected; out keeps its default because the output went to the
    // redirected target.
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// m_dir, used below as the test folder, is not declared in this class and comes through the
// private base MgiFolder.
class MgiTest : public QObject, private MgiFolder
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so each test starts in a new folder and sees
    // no file an earlier test wrote.
    void init() { makeFolder(); }

    void versionAndHelp()
    {
        // The version line is "mgi ", the project's version string and a newline, with nothing
        // after it.
        const MgiRun version = mgi({"--version"});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, QByteArray("mgi ") + ProjectInfo::version + '\n');

        const MgiRun help = mgi({"--help"});
        QCOMPARE(help.status, 0);
        // Each command must appear in the help as its own line, indented by two spaces and
        // followed by a space, not merely somewhere in the text.
        for (const char *command : {"show", "diff", "set", "export", "import", "fields", "help"})
            QVERIFY2(help.out.contains(QByteArray("\n  ") + command + ' '), command);

        const MgiRun helpSet = mgi({"help", "set"});
        QCOMPARE(helpSet.status, 0);
        QVERIFY(helpSet.out.startsWith("Usage: mgi set FILE... KEY=VALUE..."));
        // "set --help" and "help set" must print the same bytes.
        QCOMPARE(mgi({"set", "--help"}).out, helpSet.out);

        const MgiRun unknown = mgi({"frobnicate"});
        // Status 2 marks trouble: an unknown command, no arguments at all, or an unknown option
        // all give it.
        QCOMPARE(unknown.status, 2);
        QCOMPARE(unknown.err, QByteArray("mgi: frobnicate: no such command (see: mgi --help).\n"));
        QCOMPARE(mgi({}).status, 2);
        QCOMPARE(mgi({"show", "--bogus", "x"}).status, 2);
    }

    // The tests run the commands in their own process; the program itself
    // gives the same statuses, outputs and errors, its standard input a
    // pipe.
    void theProgramAnswersAsTheCommandsDo_data()
    {
        // The statuses follow the diff convention: 0 when all is well or equal, 1 when diff finds
        // a difference, 2 for trouble.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("--version") << QStringList{"--version"} << 0;
        QTest::newRow("help diff") << QStringList{"help", "diff"} << 0;
        QTest::newRow("the same") << QStringList{"diff", "a.mgi", "a.mgi"} << 0;
        QTest::newRow("different") << QStringList{"diff", "a.mgi", "b.mgi"} << 1;
        QTest::newRow("a missing file") << QStringList{"show", "a.mgi", "none.mgi"} << 2;
        QTest::newRow("a wrong use") << QStringList{"show", "--bogus", "a.mgi"} << 2;
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("help of no command") << QStringList{"help", "frobnicate"} << 2;
        // "-" makes apply read its table from standard input, the CSV given to both runs below.
        QTest::newRow("a table from the input") << QStringList{"apply", "-", "--dry-run"} << 0;
    }

    void theProgramAnswersAsTheCommandsDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        withDefaultNames();
        write("a.mgi", namedRecord());
        // b.mgi differs from a.mgi only in byte 228, the low byte of Price, so the "different" row
        // expects status 1.
        write("b.mgi", with(namedRecord(), 228, "\x05"));
        const QByteArray input = "File,Price\na.mgi,77\n";
        // runMgi runs the commands inside the tests' process with the same folder and input. Its
        // status alone is checked first, against the row.
        const MgiRun inProcess = runMgi(arguments, m_dir->path(), input);
        QCOMPARE(inProcess.status, status);

        // The built binary gets the same arguments, folder and input. Its standard error, output
        // and status must equal the in-process run byte for byte.
        const MgiRun program = runMgiProgram(arguments, m_dir->path(), input);
        QCOMPARE(program.err, inProcess.err);
        QCOMPARE(program.out, inProcess.out);
        QCOMPARE(program.status, status);
    }

    // Every command that prints: a full output is trouble, named as such,
    // and a reader gone away ends it quietly, with the status a shell gives
    // a program that SIGPIPE ends.
    void outputThatFailsIsReported_data()
    {
        // Every row is a command that prints something on success or on trouble. Each row is run
        // three ways in the test below.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("show") << QStringList{"show", "a.mgi"};
        QTest::newRow("show of many") << QStringList{"show", "a.mgi", "b.mgi", "bad.mgi"};
        QTest::newRow("show --json") << QStringList{"show", "--json", "a.mgi", "b.mgi"};
        QTest::newRow("table") << QStringList{"table", "a.mgi", "b.mgi"};
        QTest::newRow("export") << QStringList{"export", "a.mgi"};
        QTest::newRow("diff") << QStringList{"diff", "a.mgi", "bad.mgi"};
        QTest::newRow("fields") << QStringList{"fields"};
        QTest::newRow("check") << QStringList{"check", "bad.mgi"};
        QTest::newRow("set --dry-run") << QStringList{"set", "a.mgi", "Price=5", "--dry-run"};
        QTest::newRow("apply --dry-run") << QStringList{"apply", "t.csv", "--dry-run"};
        QTest::newRow("help") << QStringList{"help"};
        QTest::newRow("help show") << QStringList{"help", "show"};
        QTest::newRow("--version") << QStringList{"--version"};
    }

    void outputThatFailsIsReported()
    {
        QFETCH(QStringList, arguments);
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("b.mgi", namedRecord());
        // bad.mgi is 400 zero bytes with six bytes at 232 set as shown. The diff, check and show
        // rows use it as a file with something to report.
        write("bad.mgi", with(QByteArray(400, '\0'), 232, QByteArray("\x09\0\0\0\x08\0", 6)));
        // t.csv holds one row for a.mgi, so apply --dry-run has a change to print.
        write("t.csv", "File,Price\na.mgi,77\n");
        const MgiRun full = runInto(Output::DevFull, arguments, m_dir->path());
        // /dev/full fails every write with ENOSPC; mgi must name that failure and return 2 rather
        // than end silently.
        QCOMPARE(full.err, QByteArray("mgi: standard output: Disk full.\n"));
        QCOMPARE(full.status, 2);

        const MgiRun closed = runInto(Output::ClosedPipe, arguments, m_dir->path());
        QCOMPARE(closed.err, QByteArray());
        // 141 is 128 plus 13, SIGPIPE's number on Linux, the status a shell shows for a program
        // that SIGPIPE ends. No message may go with it.
        QCOMPARE(closed.status, 141);
        // Even with its output gone, no row writes a.mgi; set and apply run only as --dry-run
        // here.
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());

        // Closed before mgi started: no file it opens takes its place.
        const MgiRun none = runInto(Output::Closed, arguments, m_dir->path());
        QCOMPARE(none.err, QByteArray("mgi: standard output: closed.\n"));
        QCOMPARE(none.status, 2);
        // If a file mgi opened had taken descriptor 1, printing would land in it; a.mgi must be
        // byte for byte as written.
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
    }

    // The first failure ends the work: the next files are not gone through
    // for nothing, and each is not reported on its own.
    void outputThatFailsEndsTheWork()
    {
        write("a.mgi", namedRecord());
        QStringList arguments{"show"};
        // The loop makes 400 file arguments in all, and every second one is missing.
        for (int i = 0; i < 200; ++i)
            arguments << "a.mgi"
                      << "none.mgi";
        const MgiRun full = runInto(Output::DevFull, arguments, m_dir->path());
        QCOMPARE(full.status, 2);
        // A run that went on after the first failed write would report all 200 missing files.
        // Fewer than 20 mentions shows the work stopped soon after the output failed.
        QVERIFY2(full.err.count("none.mgi") < 20, full.err.constData());
        // The output failure is the last line written, so nothing is reported after it.
        QVERIFY(full.err.endsWith("mgi: standard output: Disk full.\n"));
    }

    // A run in the tests' process gives the process back as it found it:
    // its working folder, and an output whose failure ended it forgotten
    // by the next run.
    void aRunLeavesNothingForTheNext()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        const MgiRun shown = mgi({"show", "a.mgi"});
        QCOMPARE(shown.status, 0);
        const QString before = QDir::currentPath();
        // The cookie stream has only a write function, and it refuses every write with ENOSPC.
        // This is the in-process counterpart of /dev/full; the failure shows only when stdio
        // flushes its buffer into it.
        cookie_io_functions_t refusing = {};
        refusing.write = [](void *, const char *, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        // fopencookie passes the null cookie to the write function, which ignores it.
        std::FILE *full = fopencookie(nullptr, "w", refusing);
        char *errors = nullptr;
        size_t errorsSize = 0;
        // open_memstream gathers everything written to err into a buffer that grows with malloc.
        // errors and errorsSize are final only after fclose, and the buffer is freed with free.
        std::FILE *err = open_memstream(&errors, &errorsSize);
        QVERIFY(full && err);
        // MgiStreams takes, in order, the input descriptor, the output and error streams, and the
        // folder the run works in.
        const int status = runMgi({"show", "a.mgi"}, MgiStreams{STDIN_FILENO, full, err, m_dir->path()});
        std::fclose(full);
        std::fclose(err);
        const QByteArray message(errors, qsizetype(errorsSize));
        std::free(errors);
        QCOMPARE(message, QByteArray("mgi: standard output: Disk full.\n"));
        QCOMPARE(status, 2);
        // The run took m_dir as its folder, yet the process's working folder must be unchanged
        // afterwards.
        QCOMPARE(QDir::currentPath(), before);

        // A plain run after the failed one must print nothing on standard error and the same text
        // as before. A failure flag left behind by the last run would break this.
        const MgiRun next = mgi({"show", "a.mgi"});
        QCOMPARE(next.err, QByteArray());
        QCOMPARE(next.status, 0);
        QCOMPARE(next.out, shown.out);
        QCOMPARE(QDir::currentPath(), before);

        // A folder that does not exist gives the editor's "Invalid filename." message with status
        // 2 and prints nothing on standard output.
        const MgiRun nowhere = runMgi({"fields"}, path("none"));
        QCOMPARE(nowhere.err, QByteArray("mgi: ") + path("none").toUtf8() + ": Invalid filename.\n");
        QCOMPARE(nowhere.status, 2);
        QCOMPARE(nowhere.out, QByteArray());
    }

    void fieldsListsEveryKeyWithItsPlace()
    {
        const MgiRun run = mgi({"fields"});
        QCOMPARE(run.status, 0);
        const QList<QByteArray> lines = linesOf(run.out);
        // One header line, then one line per field.
        QCOMPARE(lines.size(), 1 + fieldCount);
        // Each line holds the key, its offset, its size in bytes and its kind, in fixed columns.
        // For example, Price starts at byte 228 and takes 3 bytes.
        QVERIFY(run.out.contains("\nPrice            228      3  3 bytes"));
        QVERIFY(run.out.contains("\nDmgAbsorbed      324      4  absorbed"));
        QVERIFY(run.out.contains("\nItemName         153     64  name"));
        QVERIFY(run.out.contains("\nAdditDamage      320      1  code, decimal"));
        QVERIFY(run.out.contains("\nGraphic          220      1  code, hex"));
    }

    void showGivesTextAndJson()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        const MgiRun text = mgi({"show", "a.mgi"});
        QCOMPARE(text.status, 0);
        QCOMPARE(text.err, QByteArray());
        QVERIFY(text.out.startsWith("UnidName      \"Rusty dagger\"\nItemName      \"Dagger of Dawn\"\n"
                                    "Quality       1 (magic)\nIdentified    true\n"));
        QVERIFY(text.out.contains("\nEquipPlace    03 \"Helmet\"\n"));
        QVERIFY(text.out.contains("\nGraphic       0A \"Scimitar\"\n"));
        // A single file's show has no header line, so the text has exactly one line per field.
        QCOMPARE(linesOf(text.out).size(), fieldCount);

        const MgiRun json = mgi({"show", "--json", "a.mgi"});
        QCOMPARE(json.status, 0);
        const QJsonObject object = jsonOf(json.out);
        QCOMPARE(object.value("file").toString(), QString("a.mgi"));
        // Coded fields are kept out of "fields" and appear under "codes" as {"code", "name"}.
        // "fields" therefore holds fieldCount − codedFieldCount() entries.
        QCOMPARE(object.value("fields").toObject().size(), fieldCount - codedFieldCount());
        QCOMPARE(object.value("fields")["Quality"], QJsonValue(1));
        QCOMPARE(object.value("fields")["Identified"], QJsonValue(true));
        // The text shows Graphic's code in hex as 0A, while the JSON gives the same code as the
        // number 10.
        QCOMPARE(object.value("codes")["Graphic"].toObject(), (QJsonObject{{"code", 10}, {"name", "Scimitar"}}));
    }

    void showEscapesControlCharacters()
    {
        withDefaultNames();
        // 0x81 is one of the five bytes Windows-1252 leaves a control; 0x85 is its '…'.
        write("a.mgi", with(namedRecord(), 153, QByteArray("a\x1b]0;x\x07\\\"\x81\x85\xe9\0", 13)));
        const MgiRun text = mgi({"show", "a.mgi"});
        QCOMPARE(text.status, 0);
        // ESC and BEL become \x1b and \x07, the backslash and quote are escaped, and 0x81 stays
        // \x81. 0x85 and 0xE9 become '…' and 'é', written as UTF-8.
        QVERIFY2(text.out.contains("ItemName      \"a\\x1b]0;x\\x07\\\\\\\"\\x81\xe2\x80\xa6\xc3\xa9\"\n"),
                 text.out.constData());
        // Apart from the newlines, no byte below 0x20 may reach the terminal.
        for (char c : text.out)
            QVERIFY(c == '\n' || quint8(c) >= 0x20);
        const QJsonObject object = jsonOf(mgi({"show", "--json", "a.mgi"}).out);
        // JSON carries the characters themselves, with its own escaping. 0x81 arrives as U+0081
        // and 0x85 as U+2026.
        QCOMPARE(object.value("fields")["ItemName"].toString(),
                 QString::fromUtf8("a\x1b]0;x\x07\\\"\u0081\u2026\u00e9"));
    }

    // File names and lines of the name list reach the terminal too: in
    // headers, in error lines and among the candidates of a name.
    void printedNamesCannotDriveTheTerminal()
    {
        // The folder gets its own Data.txt, a copy of the default list in which the Dagger line
        // carries an ESC sequence.
        QByteArray names = contentsOf(defaultNameListPath());
        QVERIFY(names.contains("01 Dagger"));
        names.replace("01 Dagger", "01 Dag\x1b[31mger");
        write("Data.txt", names);
        const QString escaping = QString::fromLatin1("a\x1b[2Jb.mgi");
        write(escaping, namedRecord());
        write("c.mgi", namedRecord());
        // Control bytes are C0 codes other than the newline, plus DEL 0x7F.
        const auto noControls = [](const QByteArray &printed) {
            for (char c : printed)
                if (c != '\n' && (quint8(c) < 0x20 || quint8(c) == 0x7F))
                    return false;
            return true;
        };

        const MgiRun headers = mgi({"show", escaping, "c.mgi"});
        QCOMPARE(headers.status, 0);
        // With two files, show puts a "name:" header before each, and the escaped file name
        // appears there.
        QVERIFY(headers.out.startsWith("a\\x1b[2Jb.mgi:\n"));
        QVERIFY(headers.out.contains("\nc.mgi:\n"));
        QVERIFY(noControls(headers.out));

        const MgiRun missing = mgi({"show", QString::fromLatin1("x\x1b]0;t\x07.mgi")});
        // A file name also reaches the error line, escaped the same way.
        QCOMPARE(missing.err, QByteArray("mgi: x\\x1b]0;t\\x07.mgi: File not found.\n"));

        // "dag" names no line exactly, so the matching lines are listed as candidates, and the
        // altered Dagger line is among them.
        const MgiRun candidates = mgi({"set", "c.mgi", "Graphic=dag"});
        QCOMPARE(candidates.status, 2);
        QVERIFY2(candidates.err.contains("01 Dag\\x1b[31mger"), candidates.err.constData());
        QVERIFY(noControls(candidates.err));
    }

    void showSeveralFilesReportsEachAndTheWorst()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        // 399 bytes is one short of the 400-byte record.
        write("short.mgi", namedRecord().left(399));
        const MgiRun run = mgi({"show", "--json", "a.mgi", "short.mgi", "none.mgi", "a.mgi"});
        // Status 2, the worst of the files; a.mgi given twice still yields its two JSON lines.
        QCOMPARE(run.status, 2);
        QCOMPARE(linesOf(run.out).size(), 2);
        // Errors come in argument order: the short file first, then the missing one.
        QCOMPARE(run.err, QByteArray("mgi: short.mgi: Read beyond end of file.\nmgi: none.mgi: File not found.\n"));
    }

    // Commands that only read their files read them ahead of the work; what
    // they print, and every file's report, still come in the files' order,
    // over more files than are read ahead at a time.
    void manyFilesComeOutInTheirOrder_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<bool>("hasHeader");
        QTest::newRow("show --json") << QStringList{"show", "--json"} << false;
        QTest::newRow("table") << QStringList{"table"} << true;
        QTest::newRow("check") << QStringList{"check"} << false;
    }

    void manyFilesComeOutInTheirOrder()
    {
        QFETCH(QStringList, command);
        QFETCH(bool, hasHeader);
        withDefaultNames();
        QStringList files;
        for (int i = 0; i < 150; ++i) {
            const QString name = QStringLiteral("r%1.mgi").arg(i);
            files << name;
            // Rows with i % 7 == 3 (3, 10, 17, …) are left unwritten. Rows with i % 11 == 5 (5,
            // 16, 27, …) get a short 399-byte file. The other files are full 400-byte records.
            if (i % 7 == 3)
                continue; // missing
            write(name, i % 11 == 5 ? patternBytes(399, quint32(i)) : patternBytes(400, quint32(i)));
        }
        QByteArray expectedOut;
        QByteArray expectedErr;
        int worst = 0;
        for (const QString &file : files) {
            const MgiRun one = mgi(command + QStringList{file});
            QByteArray out = one.out;
            // For table, each single run prints a header line. Only the first output that holds
            // anything keeps it; later outputs are cut after their first newline, as one run over
            // all files prints one header.
            if (hasHeader && !expectedOut.isEmpty())
                out = out.mid(out.indexOf('\n') + 1);
            expectedOut += out;
            expectedErr += one.err;
            // The expected status is the highest any single file gave.
            worst = std::max(worst, one.status);
        }
        // One run over all 150 files must equal the single runs joined in order: output, error
        // text and status.
        const MgiRun all = mgi(command + files);
        QCOMPARE(all.status, worst);
        QCOMPARE(all.err, expectedErr);
        QCOMPARE(all.out, expectedOut);
    }

    // The editor's own messages, for what fails the same way in its window.
    void fileErrorsSayWhatTheEditorSays_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        // A folder given where a file is wanted gives the editor's "File access denied."; a path
        // through a missing folder gives "Invalid filename.".
        QTest::newRow("show a folder") << QStringList{"show", "folder"}
                                       << QByteArray("mgi: folder: File access denied.\n");
        QTest::newRow("show in no folder")
            << QStringList{"show", "none/a.mgi"} << QByteArray("mgi: none/a.mgi: Invalid filename.\n");
        QTest::newRow("set a folder") << QStringList{"set", "folder", "Price=1"}
                                      << QByteArray("mgi: folder: File access denied.\n");
        QTest::newRow("export into no folder") << QStringList{"export", "a.mgi", "-o", "none/a.json"}
                                               << QByteArray("mgi: none/a.json: Invalid filename.\n");
        QTest::newRow("import into no folder")
            << QStringList{"import", "a.json", "none/a.mgi"} << QByteArray("mgi: none/a.mgi: Invalid filename.\n");
        QTest::newRow("import a folder") << QStringList{"import", "folder", "b.mgi"}
                                         << QByteArray("mgi: folder: File access denied.\n");
        // Refused at once: waiting for a reader would never end.
        QTest::newRow("import into a pipe that no program reads")
            << QStringList{"import", "a.json", "pipe.mgi"} << QByteArray("mgi: pipe.mgi: File access denied.\n");
    }

    void fileErrorsSayWhatTheEditorSays()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("a.json", "{\"format\": \"mgi-item/1\"}");
        // The rows use "folder" as a real folder and pipe.mgi as a FIFO, created by makePipe, that
        // no program reads.
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
        makePipe(path("pipe.mgi"));
        const MgiRun run = mgi(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, message);
        // No row may leave b.mgi behind, even the import that fails on its source.
        QVERIFY(!QFile::exists(path("b.mgi")));
    }

    void missingNameListShowsCodesWithoutNames()
    {
        write("a.mgi", namedRecord());
        const MgiRun run = mgi({"show", "--json", "a.mgi", "a.mgi"});
        QCOMPARE(run.status, 0);
        // With no --names, the list is looked for as Data.txt in the working folder, and the
        // message gives its absolute path.
        const QByteArray looked = QDir(m_dir->path()).absoluteFilePath("Data.txt").toUtf8();
        // The warning comes once, though a.mgi is shown twice; the run still ends with status 0.
        QCOMPARE(run.err, "mgi: " + looked + ": Cannot open file " + looked + "; codes are shown without names.\n");
        const QJsonObject object = jsonOf(linesOf(run.out).value(0));
        // Without a list, the code is kept and its name is JSON null.
        QCOMPARE(object.value("codes")["Graphic"].toObject(), (QJsonObject{{"code", 10}, {"name", QJsonValue::Null}}));
        QCOMPARE(object.value("fields")["ItemName"].toString(), QString("Dagger of Dawn"));

        // --names takes its list from anywhere.
        const MgiRun named = mgi({"show", "--json", "--names", defaultNameListPath(), "a.mgi"});
        QCOMPARE(named.err, QByteArray());
        QCOMPARE(jsonOf(named.out).value("codes")["Graphic"]["name"].toString(), QString("Scimitar"));

        // A list too short for its lines is no better than none.
        write("Short.txt", "00 a\n01 b\n");
        const MgiRun shortList = mgi({"show", "--names", "Short.txt", "a.mgi"});
        QCOMPARE(shortList.status, 0);
        QCOMPARE(shortList.err,
                 QByteArray("mgi: Short.txt: List index out of bounds; codes are shown without names.\n"));
    }

    void diff_data()
    {
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("text");
        const QByteArray a = namedRecord();
        QTest::newRow("the same") << a << 0 << QByteArray();
        // Price takes 3 bytes, low byte first: a[228] + 256·a[229] + 65536·a[230]. The new bytes
        // 10 00 00 give 16, and Graphic goes from 0A to 01.
        QTest::newRow("a number and a code")
            << with(with(a, 228, QByteArray("\x10\0\0", 3)), 220, "\x01") << 1
            << QByteArray("Price         "
                          + QByteArray::number(quint8(a[228]) + 256 * quint8(a[229]) + 65536 * quint8(a[230]))
                          + "       ->  16\nGraphic       0A \"Scimitar\"  ->  01 \"Dagger\"\n");
        // Bytes no field covers are listed by offset. The four adjacent bytes 0 to 3 form the run
        // "0..3", and byte 399 stands alone.
        QTest::newRow("bytes no field shows")
            << with(with(a, 0, "\x01\x02\x03\x04"), 399, "\x01") << 1 << QByteArray("other bytes: 0..3, 399\n");
        QByteArray fraction = a;
        // PlusMana keeps its value times 64 in bytes 312 and 313: 5 is stored as 320, bytes 40 01.
        // Flipping the lowest bit of byte 312 changes no shown value, so it counts as an other
        // byte.
        fraction[312] = char(quint8(a[312]) ^ 0x01);
        // "Dagger of Dawn" is 14 characters from 153, so its zero sits at 167. Byte 170 lies past
        // the name the field shows.
        fraction[170] = char(quint8(a[170]) ^ 0x01); // after ItemName's zero
        QTest::newRow("fraction bits and after a name") << fraction << 1 << QByteArray("other bytes: 170, 312\n");
    }

    void diff()
    {
        QFETCH(QByteArray, b);
        QFETCH(int, status);
        QFETCH(QByteArray, text);
        withDefaultNames();
        write("a.mgi", namedRecord());
        write("b.mgi", b);
        const MgiRun run = mgi({"diff", "a.mgi", "b.mgi"});
        QCOMPARE(run.status, status);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, text);
        const MgiRun json = mgi({"diff", "--json", "a.mgi", "b.mgi"});
        QCOMPARE(json.status, status);
        // The JSON form names the second file under "b".
        QCOMPARE(jsonOf(json.out).value("b").toString(), QString("b.mgi"));
    }

    void diffJsonNamesFieldsAndRuns()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        // Byte 380 is Strength; bytes 10 and 11 belong to no field.
        write("b.mgi", with(with(namedRecord(), 380, "\x07"), 10, "\x01\x02"));
        const QJsonObject object = jsonOf(mgi({"diff", "--json", "a.mgi", "b.mgi"}).out);
        const QJsonArray fields = object.value("fields").toArray();
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields[0].toObject(), (QJsonObject{{"key", "Strength"}, {"a", quint8(namedRecord()[380])}, {"b", 7}}));
        // Other bytes come as runs, each run an array of its first and last offset, here [10, 11].
        QCOMPARE(object.value("otherBytes").toArray(), (QJsonArray{QJsonArray{10, 11}}));
    }

    void diffTroubleIsTwo()
    {
        write("a.mgi", namedRecord());
        const MgiRun run = mgi({"diff", "a.mgi", "none.mgi"});
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.endsWith("mgi: none.mgi: File not found.\n"));
        // diff with one file is a wrong use, status 2.
        QCOMPARE(mgi({"diff", "a.mgi"}).status, 2);
    }

    void setChangesOnlyItsBytes_data()
    {
        QTest::addColumn<QStringList>("assignments");
        QTest::addColumn<QList<int>>("offsets");  // the bytes that may change
        QTest::addColumn<QByteArray>("expected"); // what they become, in order

        // Hex with '$' is written low byte first: $ABCDEF becomes EF CD AB at 228 to 230.
        QTest::newRow("price in $hex") << QStringList{"Price=$ABCDEF"} << QList<int>{228, 229, 230}
                                       << QByteArray("\xEF\xCD\xAB");
        // With --wrap, 300 is stored modulo 256, which is 44 or 0x2C. 16777216, that is 2^24,
        // leaves 0 in three bytes.
        QTest::newRow("--wrap: one byte takes 300 as its box does")
            << QStringList{"Strength=300", "--wrap"} << QList<int>{380} << QByteArray("\x2C");
        QTest::newRow("--wrap: three bytes take 16777216 as 0")
            << QStringList{"--wrap", "Price=16777216"} << QList<int>{228, 229, 230} << QByteArray(3, '\0');
        QTest::newRow("--wrap: -1 in two bytes")
            << QStringList{"--wrap", "Dur=-1"} << QList<int>{264, 265} << QByteArray("\xFF\x00", 2);
        // 16777215 fills Price's three bytes. PlusMana 1023 is stored as 1023·64 = 65472, bytes C0
        // FF.
        QTest::newRow("the largest of a field")
            << QStringList{"Price=16777215", "PlusMana=1023", "Dur=$FFFF"}
            << QList<int>{228, 229, 230, 312, 313, 264, 265} << QByteArray("\xFF\xFF\xFF\xC0\xFF\xFF\xFF");
        QTest::newRow("name and its zero")
            << QStringList{"ItemName=Blade"} << QList<int>{153, 154, 155, 156, 157, 158} << QByteArray("Blade\0", 6);
        QTest::newRow("a name in Windows-1252")
            << QStringList{QString::fromUtf8("ItemName=Ax\u2019s \u20ac\u2122")}
            << QList<int>{153, 154, 155, 156, 157, 158, 159, 160} << QByteArray("Ax\x92s \x80\x99\0", 8);
        QTest::newRow("U+0080 to U+009F are their bytes") << QStringList{QString::fromUtf8("ItemName=\u0092\u0081")}
                                                          << QList<int>{153, 154, 155} << QByteArray("\x92\x81\0", 3);
        // 63 characters plus the zero fill UnidName's 64 bytes, 89 to 152.
        QTest::newRow("63 characters fill the field")
            << QStringList{"UnidName=" + QString(63, u'q')} << offsetsFrom(89, 64) << QByteArray(63, 'q') + '\0';
        QTest::newRow("absorbed none") << QStringList{"DmgAbsorbed=0"} << QList<int>{324, 325, 326, 327}
                                       << QByteArray(4, '\0');
        QTest::newRow("absorbed 5") << QStringList{"DmgAbsorbed=5"} << QList<int>{324, 325, 326, 327}
                                    << QByteArray("\xFA\xFF\xFF\xFF");
        QTest::newRow("64ths") << QStringList{"PlusMana=5"} << QList<int>{312, 313} << QByteArray("\x40\x01");
        QTest::newRow("quality, flag and codes")
            << QStringList{"Quality=unique", "Identified=false", "Graphic=curved DAGGER", "EquipPlace=05", "Prefix=FF"}
            << QList<int>{84, 88, 217, 220, 360} << QByteArray("\x00\x02\x05\x03\xFF", 5);
    }

    void setChangesOnlyItsBytes()
    {
        QFETCH(QStringList, assignments);
        QFETCH(QList<int>, offsets);
        QFETCH(QByteArray, expected);
        withDefaultNames();
        const QByteArray before = namedRecord();
        write("a.mgi", before);
        write("b.mgi", before);
        // Files and assignments may be mixed on the command line: both files, a.mgi and b.mgi,
        // receive every assignment.
        const MgiRun run = mgi(QStringList{"set", "a.mgi"} + assignments + QStringList{"b.mgi"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        for (const char *name : {"a.mgi", "b.mgi"}) {
            QByteArray after = contentsOf(path(name));
            QCOMPARE(after.size(), 400);
            for (int i = 0; i < offsets.size(); ++i)
                QCOMPARE(quint8(after[offsets[i]]), quint8(expected[i]));
            // The listed bytes are put back to their old values; whole-file equality then proves
            // that no other byte changed.
            for (int offset : offsets)
                after[offset] = before[offset];
            QCOMPARE(after, before);
        }
    }

    void setRefusesBadValuesAndWritesNothing_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not an integer") << "Price=12x"
                                        << QByteArray("mgi: Price=12x: '12x' is not a valid integer value.\n");
        QTest::newRow("blank after") << "Dur=7 " << QByteArray("mgi: Dur=7 : '7 ' is not a valid integer value.\n");
        QTest::newRow("absorbed text") << "DmgAbsorbed="
                                       << QByteArray("mgi: DmgAbsorbed=: '' is not a valid integer value.\n");
        QTest::newRow("long name") << "ItemName=" + QString(64, u'n')
                                   << "mgi: ItemName=" + QByteArray(64, 'n')
                                          + ": a name takes at most 63 characters, this one has 64.\n";
        QTest::newRow("not Windows-1252")
            << QString::fromUtf8("ItemName=\u2192")
            << QByteArray(
                   "mgi: ItemName=\xe2\x86\x92: a name takes Windows-1252 characters other than the zero only, not '\xe2\x86\x92' (U+2192).\n");
        QTest::newRow("quality") << "Quality=3"
                                 << QByteArray("mgi: Quality=3: '3' is not 0, 1, 2, normal, magic or unique.\n");
        QTest::newRow("identified") << "Identified=2"
                                    << QByteArray("mgi: Identified=2: '2' is not 0, 1, false or true.\n");
        QTest::newRow("no such name")
            << "Graphic=dag"
            << QByteArray("mgi: Graphic=dag: no line is named 'dag'; candidates: 01 Dagger, 03 Curved dagger.\n");
        QTest::newRow("unknown key") << "Sharpness=3"
                                     << QByteArray("mgi: Sharpness=3: no such key: Sharpness (see: mgi fields).\n");
        // As import refuses them, where the window would store the low bits.
        QTest::newRow("one byte past 255")
            << "Strength=300" << QByteArray("mgi: Strength=300: 300 is not in 0 to 255.\n");
        QTest::newRow("three bytes past their top")
            << "Price=16777216" << QByteArray("mgi: Price=16777216: 16777216 is not in 0 to 16777215.\n");
        QTest::newRow("negative") << "Dur=-1" << QByteArray("mgi: Dur=-1: -1 is not in 0 to 65535.\n");
        QTest::newRow("64ths past 1023") << "PlusMana=1024"
                                         << QByteArray("mgi: PlusMana=1024: 1024 is not in 0 to 1023.\n");
        QTest::newRow("in $hex, said in decimal")
            << "Magic=$100" << QByteArray("mgi: Magic=$100: 256 is not in 0 to 255.\n");
        QTest::newRow("absorbed past 255")
            << "DmgAbsorbed=256" << QByteArray("mgi: DmgAbsorbed=256: 256 is not in 0 to 255.\n");
    }

    void setRefusesBadValuesAndWritesNothing()
    {
        QFETCH(QString, assignment);
        QFETCH(QByteArray, message);
        withDefaultNames();
        write("a.mgi", namedRecord());
        // The valid Price=1 comes before the bad assignment. The unchanged file shows that every
        // assignment is checked before anything is written.
        const MgiRun run = mgi({"set", "a.mgi", "Price=1", assignment});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, message);
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
    }

    void setNameWithSeveralLines()
    {
        // With 0A renamed to Dagger, two lines share the name.
        write("Data.txt", contentsOf(defaultNameListPath()).replace("0A Scimitar", "0A Dagger"));
        write("a.mgi", namedRecord());
        const MgiRun run = mgi({"set", "a.mgi", "Graphic=dagger"});
        QCOMPARE(run.status, 2);
        // The match ignores case, and both lines are listed; a name that matches more than one
        // line is refused.
        QCOMPARE(run.err,
                 QByteArray("mgi: Graphic=dagger: 2 lines are named 'dagger'; candidates: 01 Dagger, 0A Dagger.\n"));
    }

    void setGoesOnPastABadFile()
    {
        write("a.mgi", namedRecord());
        write("short.mgi", "abc");
        // A bad file does not stop the others: a.mgi is still set, while the run ends with status
        // 2.
        const MgiRun run = mgi({"set", "short.mgi", "a.mgi", "Strength=9"});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QByteArray("mgi: short.mgi: Read beyond end of file.\n"));
        QCOMPARE(quint8(contentsOf(path("a.mgi"))[380]), 9);
        // The 3-byte file is left as it was, not padded to a record.
        QCOMPARE(contentsOf(path("short.mgi")), QByteArray("abc"));
    }

    // A file that long is no record: set leaves it whole rather than cut it
    // to the 400 bytes it writes.
    void setRefusesAFileTooLongForARecord()
    {
        // 400 + 2^20 − 399 = 1048577 bytes, one past the 1048576-byte bound.
        const QByteArray longFile = namedRecord() + QByteArray((1 << 20) - 399, 'x');
        write("long.mgi", longFile);
        const MgiRun run = mgi({"set", "long.mgi", "Strength=9"});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QByteArray("mgi: long.mgi: longer than 1048576 bytes: no item record.\n"));
        QCOMPARE(contentsOf(path("long.mgi")), longFile);
    }

    void setDryRunPrintsTheDiff()
    {
        withDefaultNames();
        write("a.mgi", namedRecord());
        // A refusal of any assignment fails the whole dry run.
        const MgiRun run = mgi({"set", "a.mgi", "Graphic=1", "Graphic=01", "Identified=0", "--dry-run"});
        QCOMPARE(run.status, 2); // "1" is neither a code nor a name
        const MgiRun dry = mgi({"set", "a.mgi", "Graphic=01", "Identified=0", "--dry-run"});
        QCOMPARE(dry.status, 0);
        // The lines follow the fields' order, Identified before Graphic, not the order of the
        // assignments.
        QCOMPARE(dry.out, QByteArray("a.mgi:\nIdentified    true           ->  false\n"
                                     "Graphic       0A \"Scimitar\"  ->  01 \"Dagger\"\n"));
        // --dry-run only prints; the file stays as it was.
        QCOMPARE(contentsOf(path("a.mgi")), namedRecord());
    }

    void exportThenImportGivesBackEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each odd record becomes one row, named by its name.
        for (const NamedBytes &record : oddRecords())
            QTest::newRow(qPrintable(record.name)) << record.bytes;
    }

    void exportThenImportGivesBackEveryByte()
    {
        QFETCH(QByteArray, bytes);
        withDefaultNames();
        write("a.mgi", bytes);
        const MgiRun exported = mgi({"export", "a.mgi", "-o", "a.json"});
        QCOMPARE(exported.err, QByteArray());
        QCOMPARE(exported.status, 0);
        const QJsonObject object = jsonOf(contentsOf(path("a.json")));
        QCOMPARE(object.value("format").toString(), QString("mgi-item/1"));
        // "bytes" holds all 400 bytes as 800 hex digits, two per byte.
        QCOMPARE(object.value("bytes").toString().size(), 800);
        // The exported fields must equal what show --json gives for the same file.
        QCOMPARE(object.value("fields"), jsonOf(mgi({"show", "--json", "a.mgi"}).out).value("fields"));

        const MgiRun imported = mgi({"import", "a.json", "b.mgi"});
        QCOMPARE(imported.err, QByteArray());
        QCOMPARE(imported.status, 0);
        // The round trip must give back every byte, including bytes that no field shows.
        QCOMPARE(contentsOf(path("b.mgi")), bytes);
    }

    void importTakesHandEdits()
    {
        write("a.mgi", namedRecord());
        QJsonObject object = jsonOf(mgi({"export", "a.mgi"}).out);
        QJsonObject fields = object.value("fields").toObject();
        fields["Price"] = 1234;
        fields["ItemName"] = "Edited";
        fields["Identified"] = false;
        object["fields"] = fields;
        QJsonObject codes = object.value("codes").toObject();
        codes["Graphic"] = QJsonObject{{"code", 2}, {"name", "whatever"}};
        object["codes"] = codes;
        write("a.json", QJsonDocument(object).toJson());
        QCOMPARE(mgi({"import", "a.json", "b.mgi"}).status, 0);
        // 1234 is 0x04D2, stored low byte first as D2 04 00.
        QByteArray expected = with(namedRecord(), 228, QByteArray("\xD2\x04\0", 3));
        // Only "Edited" and its zero are written, 7 bytes from 153. The bytes after them keep what
        // the old name left.
        expected = with(expected, 153, QByteArray("Edited\0", 7));
        expected[84] = 0;
        // The code decides the byte; the "name" beside it is not looked up.
        expected[220] = 2;
        QCOMPARE(contentsOf(path("b.mgi")), expected);

        // Without "bytes" the record starts from zeros.
        write("c.json", "{\"format\": \"mgi-item/1\", \"fields\": {\"Strength\": 9}}");
        QCOMPARE(mgi({"import", "c.json", "c.mgi"}).status, 0);
        // Without "bytes", the record starts as 400 zeros, and only Strength's byte 380 is set.
        QCOMPARE(contentsOf(path("c.mgi")), with(QByteArray(400, '\0'), 380, "\x09"));
    }

    void importRefusesAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("message");
        // Most rows start from this valid format key and add one faulty member.
        const QByteArray head = "{\"format\": \"mgi-item/1\", ";
        QTest::newRow("malformed") << QByteArray("{\"format\": \"mgi-item/1\",\n\"fields\": {\"Price\": }}")
                                   << QByteArray("line 2, column 22: object is missing after a comma");
        QTest::newRow("not an object") << QByteArray("[1]") << QByteArray("line 1: wants a JSON object");
        QTest::newRow("no format") << QByteArray("{}") << QByteArray("format: wants \"mgi-item/1\", not nothing");
        QTest::newRow("wrong format") << QByteArray("{\"format\": \"mgi-item/2\"}")
                                      << QByteArray("format: wants \"mgi-item/1\", not \"mgi-item/2\"");
        QTest::newRow("unknown top key") << head + "\"colour\": 1}" << QByteArray("unknown key \"colour\"");
        QTest::newRow("unknown field") << head + "\"fields\": {\"Sharpness\": 1}}"
                                       << QByteArray("fields: unknown key \"Sharpness\"");
        QTest::newRow("code among fields")
            << head + "\"fields\": {\"Graphic\": 1}}" << QByteArray("fields: unknown key \"Graphic\"");
        QTest::newRow("string for a number")
            << head + "\"fields\": {\"Price\": \"12\"}}" << QByteArray("Price: wants an integer, not a string");
        QTest::newRow("fraction") << head + "\"fields\": {\"Price\": 1.5}}"
                                  << QByteArray("Price: wants an integer, not a number");
        QTest::newRow("out of range") << head + "\"fields\": {\"Strength\": 256}}"
                                      << QByteArray("Strength: 256 is not in 0 to 255");
        QTest::newRow("negative") << head + "\"fields\": {\"Price\": -1}}"
                                  << QByteArray("Price: -1 is not in 0 to 16777215");
        QTest::newRow("number for a name")
            << head + "\"fields\": {\"ItemName\": 5}}" << QByteArray("ItemName: wants a string, not a number");
        QTest::newRow("long name") << head + "\"fields\": {\"ItemName\": \"" + QByteArray(64, 'x') + "\"}}"
                                   << QByteArray("ItemName: a name takes at most 63 characters, this one has 64");
        QTest::newRow("flag as number") << head + "\"fields\": {\"Identified\": 1}}"
                                        << QByteArray("Identified: wants true or false, not a number");
        QTest::newRow("quality 3") << head + "\"fields\": {\"Quality\": 3}}"
                                   << QByteArray("Quality: 3 is not in 0 to 2");
        // 176 hex digits cover bytes 0 to 87, so "01" is byte 88, Quality, holding 1. Null is
        // refused because that byte holds a valid quality. The digits total 176 + 2 + 622 = 800.
        QTest::newRow("quality null over 1") << head + "\"bytes\": \"" + QByteArray(176, '0') + "01"
                                                    + QByteArray(622, '0') + "\", \"fields\": {\"Quality\": null}}"
                                             << QByteArray("Quality: null only where the bytes hold no quality 0 to 2");
        QTest::newRow("code not an object")
            << head + "\"codes\": {\"Graphic\": 3}}"
            << QByteArray("Graphic: wants an object {\"code\": N, \"name\": ...}, not a number");
        QTest::newRow("code too big") << head + "\"codes\": {\"Graphic\": {\"code\": 256}}}"
                                      << QByteArray("Graphic.code: 256 is not in 0 to 255");
        QTest::newRow("code without code")
            << head + "\"codes\": {\"Graphic\": {\"name\": \"x\"}}}" << QByteArray("Graphic: wants a \"code\"");
        QTest::newRow("code, odd member") << head + "\"codes\": {\"Graphic\": {\"code\": 1, \"colour\": 2}}}"
                                          << QByteArray("Graphic: unknown key \"colour\"");
        QTest::newRow("short bytes") << head + "\"bytes\": \"00ff\"}"
                                     << QByteArray("bytes: wants 800 hexadecimal digits, not 4 characters of text");
        // The length is right here, but 'g' is not a hex digit; the message still counts
        // characters of text.
        QTest::newRow("bytes not hex") << head + "\"bytes\": \"" + QByteArray(800, 'g') + "\"}"
                                       << QByteArray("bytes: wants 800 hexadecimal digits, not 800 characters of text");
    }

    void importRefusesAndWritesNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        write("in.json", json);
        write("old.mgi", namedRecord());
        // Each refusal is tried against a new target and an existing one. Neither may be created
        // or changed.
        for (const char *target : {"new.mgi", "old.mgi"}) {
            const MgiRun run = mgi({"import", "in.json", target});
            QCOMPARE(run.status, 2);
            QCOMPARE(run.err, "mgi: in.json: " + message + ".\n");
        }
        QVERIFY(!QFile::exists(path("new.mgi")));
        QCOMPARE(contentsOf(path("old.mgi")), namedRecord());
    }

    // A JSON form or a name list past its bound is refused as soon as the
    // bound is passed, also from a pipe without end; the name list as any
    // unusable list, the JSON as trouble that writes nothing.
    void inputsPastTheirBoundAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        // The bounds are 4 MiB for a JSON form and 8 MiB for a name list.
        const QByteArray json = ": longer than 4 MiB, more than the JSON form of a record holds.\n";
        const QByteArray names = ": longer than 8 MiB; codes are shown without names.\n";
        // In bash -c, the argument after the command becomes $0, here the mgi binary.
        QTest::newRow("import of blanks before a record")
            << "\"$0\" import long.json new.mgi" << 2 << "long.json" + json;
        // <(yes) hands mgi a /dev/fd path to a pipe that never ends, so the run ends only if
        // reading stops at the bound.
        QTest::newRow("import of a pipe") << "\"$0\" import <(yes) new.mgi" << 2 << "/dev/fd/63" + json;
        QTest::newRow("show --names of a long list") << "\"$0\" show --names long.txt a.mgi" << 0 << "long.txt" + names;
        QTest::newRow("show --names of a pipe") << "\"$0\" show --names <(yes) a.mgi" << 0 << "/dev/fd/63" + names;
        QTest::newRow("check --names of a pipe")
            << "\"$0\" check --names <(yes)" << 2 << QByteArray("/dev/fd/63: longer than 8 MiB.\n");
    }

    void inputsPastTheirBoundAreRefusedAtOnce()
    {
        QFETCH(QString, command);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        write("a.mgi", namedRecord());
        // export with --names and without -o prints the JSON form to standard output.
        const QByteArray record = mgi({"export", "--names", defaultNameListPath(), "a.mgi"}).out;
        // 4 << 20 spaces alone reach 4 MiB, so the record after them is past the bound.
        write("long.json", QByteArray(4 << 20, ' ') + record);
        // The default list, then notes to 8 MiB and past them.
        write("long.txt", contentsOf(defaultNameListPath()) + QByteArray(8 << 20, '-'));
        QProcess process;
        process.setWorkingDirectory(m_dir->path());
        process.start("bash", {"-c", command, QStringLiteral(MGI_BINARY)});
        // A reader that held all it was given would never end with `yes`.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.readAllStandardError(), "mgi: " + message);
        QCOMPARE(process.exitCode(), status);
        QVERIFY(!QFile::exists(path("new.mgi")));
        // When the list is refused, show still succeeds and prints Graphic's code with no name.
        if (status == 0)
            QVERIFY(process.readAllStandardOutput().contains("\nGraphic       0A\n"));

        // Just within its bound, each is read.
        write("long.json", QByteArray((4 << 20) - record.size(), ' ') + record);
        QCOMPARE(mgi({"import", "long.json", "new.mgi"}).status, 0);
        QCOMPARE(contentsOf(path("new.mgi")), namedRecord());
        const QByteArray list = contentsOf(defaultNameListPath());
        // The list padded to exactly 8 MiB is still read, with no warning.
        write("long.txt", list + QByteArray((8 << 20) - list.size(), '-'));
        QCOMPARE(mgi({"show", "--names", "long.txt", "a.mgi"}).err, QByteArray());
    }

    void importOfAMissingFile()
    {
        const MgiRun run = mgi({"import", "none.json", "a.mgi"});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QByteArray("mgi: none.json: File not found.\n"));
        // A failed import creates no target.
        QVERIFY(!QFile::exists(path("a.mgi")));
        const QByteArray looked = QDir(m_dir->path()).absoluteFilePath("Data.txt").toUtf8();
        // export reads the name list before its file, so the missing-list warning comes before the
        // missing file's error.
        QCOMPARE(mgi({"export", "none.mgi"}).err, "mgi: " + looked + ": Cannot open file " + looked
                                                      + "; codes are shown without names.\n"
                                                        "mgi: none.mgi: File not found.\n");
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication. The moc include supplies the Q_OBJECT
// code for the class declared in this .cpp.
QTEST_GUILESS_MAIN(MgiTest)
#include "tst_mgi.moc"
