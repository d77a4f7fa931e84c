/*
 * Tests how the editor handles its command line. Option errors, --version and --help are checked
 * by running the installed program as a child process through runProgram and reading its exit
 * code, stdout and stderr. The name-list and item options are checked by running the editor in
 * this process through runEditorWith, given a StartOptions value and a callback that reads the
 * window's controls and then clicks Exit. Error boxes are either read and closed through
 * readAndCloseNextErrorBox, or caught as unexpected by UnexpectedModalWatch. All QCOMPAREs on what
 * the callback recorded come after runEditorWith has returned.
 */
#include "ProjectInfo.h"
#include "app/StartOptions.h"
#include "app/Startup.h"
#include "tests/support/EditorRun.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ItemFileDialog.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Ends a run by clicking the control named Button2 with the mouse. Every callback below finishes
// with it, and each test then expects exit code 0 from runEditorWith.
void exitEditor(TForm1 &form1)
{
    QTest::mouseClick(form1.findChild<QPushButton *>(QStringLiteral("Button2")), Qt::LeftButton);
}

// Reads what a field shows. A combo box gives its current text; any other control is taken to be a
// QLineEdit.
QString text(TForm1 &form1, const char *control)
{
    QWidget *widget = form1.controls().widget(QString::fromLatin1(control));
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    return qobject_cast<QLineEdit *>(widget)->text();
}

// A record with a name, a price, an equip place and a graphic that the
// default name list names.
QByteArray knownItem()
{
    // Every byte not set below stays zero. The record is 400 bytes long, and short.mgi in a later
    // test is this record cut to 399 bytes.
    QByteArray bytes(400, '\0');
    // The name is copied together with its closing zero, 12 bytes in all, over offsets 153 to 164.
    bytes.replace(153, 12, "Short sword\0", 12);
    bytes[228] = char(0x39); // price 12345 = $3039
    bytes[229] = char(0x30);
    bytes[217] = 1;    // equip place 01
    bytes[220] = 0x0A; // graphic 0A
    return bytes;
}

// Result of one child run. ended is false when the 20-second deadline passed and the child was
// killed. In that case exitCode and the output do not describe a normal end, so callers check
// ended first.
struct Run
{
    int exitCode = -1;
    QString stdOut;
    QString stdErr;
    bool ended = false;
};

// The installed program itself, for what happens before any window.
Run runProgram(const QStringList &arguments)
{
    // Without a runtime folder of its own Qt would warn about it on stderr.
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    // The program path comes from the MGIEDIT_PROGRAM macro. Every run gets its own runtime folder
    // through the environment set above.
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MGIEDIT_PROGRAM), arguments);
    Run run;
    // On a timeout the child is killed and waited for once more, so that its output can still be
    // read and no process is left running.
    run.ended = program.waitForFinished(20000);
    if (!run.ended) {
        program.kill();
        program.waitForFinished();
    }
    run.exitCode = program.exitCode();
    // Both streams are decoded from the local 8-bit encoding, and the tests compare them as whole
    // strings.
    run.stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function. An error box answer that was queued but never used fails the
    // test that queued it, not a later one.
    void cleanup() { VERIFY_MODAL_ANSWERS_SETTLED(); }

    void badArgumentsEndTheProgramBeforeAnyWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Each row pairs an argument list with the exact single line expected on stderr, with the
        // program name first.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "MgiEdit: Unknown option 'bogus'.\n";
        QTest::newRow("--names without its file")
            << QStringList{"--names"} << "MgiEdit: Missing value after '--names'.\n";
        // Two positional arguments give two item files, and only one is allowed.
        QTest::newRow("two items") << QStringList{"a.mgi", "b.mgi"}
                                   << "MgiEdit: Only one item file can be loaded, not 2.\n";
    }

    void badArgumentsEndTheProgramBeforeAnyWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Ending by itself within the deadline shows that no message loop ran:
        // the window's loop ends only when the window is closed.
        const Run run = runProgram(arguments);
        QVERIFY(run.ended);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.stdErr, message);
        // The error goes to stderr only; stdout must stay empty.
        QCOMPARE(run.stdOut, QString());
    }

    void versionAndHelpAnswerWithoutAWindow()
    {
        const Run version = runProgram({"--version"});
        QVERIFY(version.ended);
        QCOMPARE(version.exitCode, 0);
        // The expected text is built from ProjectInfo::version, so this check keeps holding when
        // the version number changes.
        QCOMPARE(version.stdOut, QStringLiteral("MgiEdit %1\n").arg(QLatin1String(ProjectInfo::version)));

        const Run help = runProgram({"--help"});
        QVERIFY(help.ended);
        QCOMPARE(help.exitCode, 0);
        // On failure, QVERIFY2 prints the whole help text.
        QVERIFY2(help.stdOut.startsWith(QStringLiteral("Usage: ")), qPrintable(help.stdOut));
        QVERIFY(help.stdOut.contains(QStringLiteral("--names <FILE>")));
        QVERIFY(help.stdOut.contains(QStringLiteral("[ITEM.mgi]")));
    }

    void namesAreReadFromTheFileGiven()
    {
        TempWorkingDir dir; // holds no Data.txt: it must not be looked for
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("lists")));
        // The file mixes CR LF, a bare LF and no line end at the end. All three must give lines
        // without a trailing CR.
        dir.write(QStringLiteral("lists/names.txt"), "zero\r\none\ntwo");
        // Any modal box that appears during the run is closed and recorded. An empty list at the
        // end means no box was shown.
        UnexpectedModalWatch noBox;

        StartOptions options;
        options.nameListFile = QStringLiteral("lists/names.txt");
        QStringList lines;
        const int exitCode = runEditorWith(
            [&](TForm1 &form1) {
                // The list is copied inside the callback because the form exists only while the
                // run lasts.
                lines = form1.nameList().lines();
                exitEditor(form1);
            },
            options, MainWindowReady::Shown);
        QCOMPARE(lines, (QStringList{"zero", "one", "two"}));
        QCOMPARE(noBox.closed(), QStringList());
        QCOMPARE(exitCode, 0);
    }

    void aMissingNameListIsNamedAsGiven()
    {
        TempWorkingDir dir;
        // This Data.txt has one line. If the editor fell back to it, the count would be 1 instead
        // of 0.
        dir.write(QStringLiteral("Data.txt"), "not this one\n");
        ErrorBoxSeen seen;
        // The answer is queued before the run starts, so the error box raised while the editor
        // starts up gets closed.
        readAndCloseNextErrorBox(seen);

        StartOptions options;
        options.nameListFile = QStringLiteral("elsewhere/names.txt");
        qsizetype lines = -1;
        const int exitCode = runEditorWith(
            [&](TForm1 &form1) {
                lines = form1.nameList().count();
                exitEditor(form1);
            },
            options, MainWindowReady::Shown);
        QVERIFY(seen.shown);
        // The message names the path exactly as it was given: relative, and not resolved against
        // the working directory.
        QCOMPARE(seen.text, QStringLiteral("Cannot open file elsewhere/names.txt."));
        QCOMPARE(lines, 0);
        QCOMPARE(exitCode, 0);
    }

    void anItemGivenLoadsOnceTheWindowIsShown()
    {
        TempWorkingDir dir;
        dir.write(QStringLiteral("sword.mgi"), knownItem());
        StartOptions options;
        options.nameListFile = defaultNameListPath();
        options.itemFile = dir.filePath(QStringLiteral("sword.mgi"));
        UnexpectedModalWatch noBox;

        QStringList shown;
        QString dialogName;
        const int exitCode = runEditorWith(
            [&](TForm1 &form1) {
                // The steps only wait and record; the checks follow the run.
                (void)QTest::qWaitFor([&] { return !text(form1, "Edit24").isEmpty(); }, 5000);
                shown = QStringList{text(form1, "Edit24"), text(form1, "Edit30"), text(form1, "ComboBox1"),
                                    text(form1, "ComboBox3")};
                dialogName = form1.openDialog()->fileName();
                exitEditor(form1);
            },
            options, MainWindowReady::Shown);
        // Traced from knownItem: bytes 39 30 at 228 read as $3039 = 12345. Byte 217 = 1 gives the
        // entry with code 01. Byte 220 = $0A gives the entry with code 0A.
        QCOMPARE(shown, (QStringList{"Short sword", "12345", "01 Hand", "0A Scimitar"}));
        // As after a Load through the dialog: the dialog starts afresh next time.
        QCOMPARE(dialogName, QString::fromLatin1(ItemFileDialog::initialFileName));
        QCOMPARE(noBox.closed(), QStringList());
        QCOMPARE(exitCode, 0);
    }

    void anItemThatCannotBeLoadedLeavesTheEmptyWindow_data()
    {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        // fileRead is true only in the row where the item file itself was read and the failure
        // came later.
        QTest::addColumn<bool>("fileRead");
        // A name list of four lines, too short for the lookups made when the loaded fields are
        // filled.
        const QByteArray fourLines = "a\nb\nc\nd\n";
        QTest::newRow("missing item") << QByteArray() << "none.mgi"
                                      << "File not found." << false;
        QTest::newRow("item in a missing folder") << QByteArray() << "none/item.mgi"
                                                  << "Invalid filename." << false;
        QTest::newRow("short item") << QByteArray() << "short.mgi"
                                    << "Read beyond end of file." << false;
        QTest::newRow("a folder as item") << QByteArray() << "folder"
                                          << "File access denied." << false;
        // The name list fails only once the fields are shown, as with Load.
        QTest::newRow("short name list") << fourLines << "sword.mgi"
                                         << "List index out of bounds." << true;
    }

    void anItemThatCannotBeLoadedLeavesTheEmptyWindow()
    {
        QFETCH(QByteArray, names);
        QFETCH(QString, item);
        QFETCH(QString, message);
        QFETCH(bool, fileRead);

        TempWorkingDir dir;
        dir.write(QStringLiteral("sword.mgi"), knownItem());
        // One byte short of the 400-byte record.
        dir.write(QStringLiteral("short.mgi"), knownItem().left(399));
        // A folder given as the item file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        StartOptions options;
        options.nameListFile = defaultNameListPath();
        // Rows with no names keep the default list, so only the item file can fail.
        if (!names.isEmpty()) {
            dir.write(QStringLiteral("short.txt"), names);
            options.nameListFile = dir.filePath(QStringLiteral("short.txt"));
        }
        options.itemFile = dir.filePath(item);

        ErrorBoxSeen seen;
        bool windowShownDuringBox = false;
        // Records whether Form1 is visible at the moment the message box appears. This proves the
        // load runs after the window is shown, not before.
        whenModalShows([&](QWidget *) { windowShownDuringBox = topLevel("Form1") && topLevel("Form1")->isVisible(); },
                       "QMessageBox");
        readAndCloseNextErrorBox(seen);
        QString name, graphic, dialogName;
        const int exitCode = runEditorWith(
            [&](TForm1 &form1) {
                (void)QTest::qWaitFor([&] { return seen.shown; }, 5000);
                name = text(form1, "Edit24");
                graphic = text(form1, "ComboBox3");
                dialogName = form1.openDialog()->fileName();
                exitEditor(form1);
            },
            options, MainWindowReady::Shown);
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, message);
        QVERIFY(windowShownDuringBox);
        // The name is filled only when the file was read. In the short-name-list row the failure
        // comes after the name is set.
        QCOMPARE(name, fileRead ? QStringLiteral("Short sword") : QString());
        // The graphic stays empty in every row: either nothing was read, or the list lookup failed
        // before the graphic was shown.
        QCOMPARE(graphic, QString());
        // As after a Load through the dialog: a failed file step keeps the
        // name for the next try, a later failure comes after the reset.
        QCOMPARE(dialogName, fileRead ? QString::fromLatin1(ItemFileDialog::initialFileName) : options.itemFile);
        QCOMPARE(exitCode, 0);
    }
};

// QTEST_MAIN provides the QApplication that the in-process runs and QTest's mouse clicks need.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
