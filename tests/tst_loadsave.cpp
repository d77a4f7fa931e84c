/*
 * Tests loading and saving item records through the main window TForm1. Load and Save are driven
 * through their file dialogs by the CommandDriver helpers, and what the window shows is compared
 * with the record bytes from itemData and the files written. Each test gets a new working folder
 * holding a copy of the default name list and a new window. FaultyFileSystem calls are set on the
 * form for one Load or Save and then swapped back to the system ones, so that failed loads and
 * saves can be checked. A failed load must leave the record, the boxes and the dialog name as they
 * were. A failed save must leave the file on disk as it was, with no extra file in the folder.
 */
#include "record/ItemRecord.h"
#include "tests/support/CommandDriver.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/RecordLayout.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ItemFileDialog.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <cerrno>
#include <memory>

using Call = FaultyFileSystem::Call;

Q_DECLARE_METATYPE(FaultyFileSystem::Call)

namespace {

// The number boxes in the order in which a Save converts them.
const QStringList numberBoxes{"Edit2",  "Edit3",  "Edit4",  "Edit5",  "Edit6",  "Edit7",  "Edit8",  "Edit9",
                              "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15", "Edit16", "Edit17",
                              "Edit18", "Edit19", "Edit20", "Edit1",  "Edit21", "Edit22", "Edit23", "Edit27",
                              "Edit28", "Edit26", "Edit30", "Edit31", "Edit29", "Edit32"};

// Writes the name and then one zero byte at the offset, overwriting name.size()+1 bytes. "Dull
// Blade" at 89 fills bytes 89 to 98 and puts the zero at 99. An empty name writes just the zero.
QByteArray withName(QByteArray bytes, int offset, const QByteArray &name)
{
    bytes.replace(offset, name.size() + 1, name + '\0');
    return bytes;
}

} // namespace

class LoadSaveTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    std::unique_ptr<TForm1> m_form;

    // Turns a bare name into a path in the test's working folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Looks up a line edit or button of the window by its object name through the form's control
    // table.
    QLineEdit *edit(const QString &name) const { return m_form->controls().get<QLineEdit>(name); }

    QAbstractButton *button(const QString &name) const { return m_form->controls().get<QAbstractButton>(name); }

    // Everything the window shows of a record, to see whether it changed.
    QStringList shownState() const
    {
        // Holds the 30 number boxes, the two name boxes, the three quality buttons and the check
        // box, each as "name=value", so that two snapshots compare as lists.
        QStringList state;
        for (const QString &name : numberBoxes + QStringList{"Edit24", "Edit25"})
            state << name + '=' + edit(name)->text();
        for (const char *name : {"RadioButton1", "RadioButton2", "RadioButton3", "CheckBox1"})
            state << QString::fromLatin1(name) + '=' + QString::number(button(QString::fromLatin1(name))->isChecked());
        return state;
    }

    // Each helper goes through the real command and dialog. When an ErrorBoxSeen is passed, the
    // message box is expected and recorded in it.
    void load(const QString &fileName, ErrorBoxSeen *error = nullptr) { loadThroughDialog(*m_form, fileName, error); }
    void save(const QString &fileName, ErrorBoxSeen *error = nullptr) { saveThroughDialog(*m_form, fileName, error); }
    void cancel(const char *commandButton) { cancelCommand(*m_form, commandButton); }

private slots:
    // Runs before every test, so each test starts with a freshly copied Data.txt and a window that
    // has loaded nothing.
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        QVERIFY(QFile::copy(defaultNameListPath(), path("Data.txt")));
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        // The window is destroyed before its working folder.
        m_form.reset();
        m_dir.reset();
        VERIFY_MODAL_ANSWERS_SETTLED();
    }

    void loadShowsTheFieldsAndSaveStoresTheEditedOnes()
    {
        QByteArray bytes(400, '\0');
        // The record is all zero apart from these fields. The names get their zero bytes from
        // withName, so the boxes show exactly these texts.
        bytes = withName(bytes, 89, "Dull Blade");
        bytes = withName(bytes, 153, "Moonlit Edge");
        bytes[88] = 2;
        bytes[84] = 1;
        bytes[380] = char(45);
        // The bytes are read least significant first: 0x34,0x12 is 0x1234, which Edit9 shows as
        // 4660. The three bytes 0x40,0x42,0x0F make 0x0F4240, which Edit30 shows as 1000000.
        bytes[232] = char(0x34), bytes[233] = char(0x12);
        bytes[228] = char(0x40), bytes[229] = char(0x42), bytes[230] = char(0x0F);
        bytes[312] = char(80), bytes[313] = char(1);
        bytes[324] = char(250), bytes[325] = char(255);
        m_dir->write("blade.mgi", bytes);

        load(path("blade.mgi"));
        QCOMPARE(edit("Edit25")->text(), QStringLiteral("Dull Blade"));
        QCOMPARE(edit("Edit24")->text(), QStringLiteral("Moonlit Edge"));
        QVERIFY(button("RadioButton3")->isChecked());
        QVERIFY(button("CheckBox1")->isChecked());
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("45"));
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("4660"));
        QCOMPARE(edit("Edit30")->text(), QStringLiteral("1000000"));
        QCOMPARE(edit("Edit19")->text(), QStringLiteral("5"));
        QCOMPARE(edit("Edit32")->text(), QStringLiteral("5"));
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("0"));
        // After a load, the open dialog's name goes back to "*.mgi" instead of keeping the path
        // that was loaded.
        QCOMPARE(m_form->openDialog()->fileName(), QStringLiteral("*.mgi"));

        edit("Edit24")->setText(QStringLiteral("Sunlit Edge"));
        // 300 does not fit in a byte. Only the low byte 300 - 256 = 44 is stored, which is why
        // offset 380 expects 44.
        edit("Edit2")->setText(QStringLiteral("300"));
        // A "$" prefix is read as hex: $FFFF stores 255,255 at 232 and 233.
        edit("Edit9")->setText(QStringLiteral("$FFFF"));
        // The first quality button stores 0 at 88, and unchecking the check box stores 0 at 84.
        button("RadioButton1")->click();
        button("CheckBox1")->click();
        save(path("edited.mgi"));

        QByteArray expected = normalised(bytes);
        // "Sunlit Edge" is 11 characters, so 12 bytes are replaced, including the zero. The old
        // name's "Moonlit Edge" is one byte longer and its last byte stays as it was.
        expected.replace(153, 12, QByteArray("Sunlit Edge\0", 12));
        expected[380] = char(44);
        expected[232] = expected[233] = char(255);
        expected[88] = 0;
        expected[84] = 0;
        QCOMPARE(contentsOf(path("edited.mgi")), expected);
        QCOMPARE(m_form->saveDialog()->fileName(), QStringLiteral("*.mgi"));
    }

    void loadAndSaveUntouchedGivesBackTheRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all zero") << QByteArray(400, '\0');
        // With no zero byte in them, the names run to the end of the record, and the round trip
        // must still give all 400 bytes back.
        QTest::newRow("all 255: names run to the last byte") << QByteArray(400, char(255));
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("random bytes, seed %u", seed) << patternBytes(400, seed);

        QByteArray every(400, '\0');
        for (int i = 0; i < 400; ++i)
            every[i] = char(1 + i % 255);
        QTest::newRow("every byte value 1 to 255, no zero") << every;

        QByteArray edges = patternBytes(400, 4);
        // 63 letters and their zero fill 89 to 152, right up to the second name at 153.
        edges = withName(edges, 89, QByteArray(63, 'u'));
        edges = withName(edges, 153, "");
        edges[84] = 2;                         // Identified the box cannot show
        edges[88] = 3;                         // Quality no button stands for
        edges[312] = char(69), edges[313] = 1; // 325: five units and 5/64
        edges[316] = char(255), edges[317] = char(255);
        // Sets bytes 324 to 327 for the field at offset 324 to edge values; offsets 316 and 224
        // get 255s the same way.
        edges[324] = char(10), edges[325] = char(254), edges[326] = edges[327] = char(255);
        edges[224] = edges[225] = edges[226] = char(255);
        QTest::newRow("edge bytes of every kind") << edges;

        QByteArray absorbed = patternBytes(400, 5);
        absorbed[324] = char(10), absorbed[325] = char(255), absorbed[326] = 0, absorbed[327] = 0;
        absorbed = withName(absorbed, 153, "Warden\xe9\xff\x80");
        QTest::newRow("absorbed 245, name with bytes above 127") << absorbed;

        QByteArray longName = patternBytes(400, 6);
        for (int i = 89; i < 153; ++i)
            longName[i] = char('a' + i % 26);
        longName = withName(longName, 153, "tail");
        // The 64 bytes from 89 to 152 have no zero, so that name reads on into the one at 153.
        QTest::newRow("an UnidName without its zero runs into ItemName") << longName;
    }

    void loadAndSaveUntouchedGivesBackTheRecord()
    {
        QFETCH(QByteArray, bytes);
        m_dir->write("item.mgi", bytes);
        load(path("item.mgi"));
        // The load alone must keep every byte. The saved copy is compared with normalised(bytes),
        // not the raw bytes, because a save may write some fields back in normalised form.
        QCOMPARE(fileBytesOf(m_form->itemData()), bytes);
        save(path("copy.mgi"));
        QCOMPARE(contentsOf(path("copy.mgi")), normalised(bytes));
    }

    void aNameLongerThan63IsShownWholeAndSavedWhole()
    {
        QByteArray bytes(400, '\0');
        // 71 bytes fill 153 to 223, and the zero that ends the name is the zero already at 224.
        bytes.replace(153, 71, QByteArray(71, 'n'));
        m_dir->write("long.mgi", bytes);
        load(path("long.mgi"));
        QCOMPARE(edit("Edit24")->text(), QString(71, u'n'));
        save(path("long.mgi"));
        QCOMPARE(contentsOf(path("long.mgi")), normalised(bytes));
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("commandButton");
        QTest::newRow("Load") << QByteArray("BitBtn1");
        QTest::newRow("Save") << QByteArray("BitBtn2");
    }

    void cancellingChangesNothing()
    {
        QFETCH(QByteArray, commandButton);
        m_dir->write("item.mgi", patternBytes(400, 8));
        load(path("item.mgi"));
        // Text that is not a number: a Save that went ahead would stop on it with a message, so a
        // quiet cancel shows the boxes were never converted.
        edit("Edit2")->setText(QStringLiteral("not a number"));
        m_form->openDialog()->setFileName(path("open name.mgi"));
        m_form->saveDialog()->setFileName(path("save name.mgi"));
        const QStringList shown = shownState();

        // Presses the command button and dismisses its dialog without choosing a file.
        cancel(commandButton.constData());
        QCOMPARE(fileBytesOf(m_form->itemData()), patternBytes(400, 8));
        QCOMPARE(shownState(), shown);
        QCOMPARE(m_form->openDialog()->fileName(), path("open name.mgi"));
        QCOMPARE(m_form->saveDialog()->fileName(), path("save name.mgi"));
        // A cancelled Save must not create the file whose name was left in the dialog.
        QVERIFY(!QFile::exists(path("save name.mgi")));
    }

    // A failed Load shows its message and leaves the record, the window and
    // the name in the dialog as they were.
    void failedLoadChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Call>("failingCall");
        QTest::addColumn<QString>("message");
        const QByteArray whole = patternBytes(400, 31);
        // Unlink stands for "no injected failure" in rows that need none: the Load never calls it,
        // so the failure never fires.
        const Call none = Call::Unlink; // a Load never removes a file
        // A null QByteArray means no file is written. The empty-file row uses QByteArray(""),
        // which is not null, so an empty file is created.
        QTest::newRow("missing file") << "missing.mgi" << QByteArray() << none << "File not found.";
        QTest::newRow("missing folder") << "gone/item.mgi" << QByteArray() << none << "Invalid filename.";
        QTest::newRow("empty file") << "item.mgi" << QByteArray("") << none << "Read beyond end of file.";
        // 399 bytes is one short of a whole record, so the read runs out before the record is
        // complete.
        QTest::newRow("399 bytes") << "item.mgi" << whole.left(399) << none << "Read beyond end of file.";
        QTest::newRow("unreadable file") << "item.mgi" << whole << Call::OpenExisting << "File access denied.";
        QTest::newRow("read fails") << "item.mgi" << whole << Call::Read << "I/O error 5.";
        // Even with all 400 bytes read, a failing close rejects the load.
        QTest::newRow("close fails after the 400 bytes") << "item.mgi" << whole << Call::Close << "I/O error 5.";
    }

    void failedLoadChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(Call, failingCall);
        QFETCH(QString, message);
        const QByteArray first = patternBytes(400, 30);
        m_dir->write("first.mgi", first);
        load(path("first.mgi"));
        const QStringList shown = shownState();

        if (!bytes.isNull())
            m_dir->write(name, bytes);
        FaultyFileSystem calls;
        // EACCES on the open gives "File access denied."; EIO on the other calls gives "I/O error
        // 5.", the errno number on the systems these tests run on.
        calls.failCall(failingCall, failingCall == Call::OpenExisting ? EACCES : EIO);
        m_form->setFileSystemCalls(calls);
        ErrorBoxSeen error;
        load(path(name), &error);
        // Puts the real file calls back before the checks, so later steps in the test do not hit
        // the injected failure.
        m_form->setFileSystemCalls(FileSystemCalls::system());

        QVERIFY(error.shown);
        QCOMPARE(error.text, message);
        QVERIFY(error.stopIcon);
        QCOMPARE(fileBytesOf(m_form->itemData()), first);
        QCOMPARE(shownState(), shown);
        // Unlike a successful load, the failed one leaves the picked path in the open dialog.
        QCOMPARE(m_form->openDialog()->fileName(), path(name));
    }

    // The window must never freeze on what the user picked: each of these
    // gives its answer at once.
    void specialFilesLoadWithoutWaiting_data()
    {
        QTest::addColumn<SpecialFile>("kind");
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QString>("message");
        QTest::newRow("pipe without a writer")
            << SpecialFile::PipeWithoutWriter << QByteArray() << "Read beyond end of file.";
        QTest::newRow("pipe with 400 bytes waiting")
            << SpecialFile::PipeWithBytes << patternBytes(400, 42) << QString();
        QTest::newRow("UNIX socket") << SpecialFile::Socket << QByteArray() << "File access denied.";
        QTest::newRow("device that never ends") << SpecialFile::EndlessDevice << QByteArray(400, '\0') << QString();
    }

    void specialFilesLoadWithoutWaiting()
    {
        QFETCH(SpecialFile, kind);
        QFETCH(QByteArray, loaded);
        QFETCH(QString, message);
        const QByteArray first = patternBytes(400, 43);
        m_dir->write("first.mgi", first);
        load(path("first.mgi"));
        const QStringList shown = shownState();

        const QString name = path("special.mgi");
        // The writer is kept for the whole test, so a pipe with bytes keeps its writer open while
        // it is read.
        const std::unique_ptr<PipeWriter> writer = makeSpecialFile(kind, name, loaded);

        const HangWatchdog watchdog(30);
        QElapsedTimer clock;
        clock.start();
        ErrorBoxSeen error;
        // The error box is awaited only for rows that expect a message. The others must load
        // without one.
        load(name, message.isEmpty() ? nullptr : &error);
        // The dialog is typed into and answered in this time too.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QCOMPARE(error.text, message);
        // The pipe's 400 bytes and the device's first 400 zero bytes become the record. A failed
        // load keeps the first record.
        QCOMPARE(fileBytesOf(m_form->itemData()), message.isEmpty() ? loaded : first);
        if (!message.isEmpty())
            QCOMPARE(shownState(), shown);
    }

    void aReadOnlyFileLoads()
    {
        m_dir->write("item.mgi", patternBytes(400, 40));
        // Leaves only read permission, so the load must open the file without asking to write.
        QVERIFY(QFile::setPermissions(path("item.mgi"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        load(path("item.mgi"));
        QCOMPARE(fileBytesOf(m_form->itemData()), patternBytes(400, 40));
    }

    void aLongerFileLoadsItsFirst400AndIsSavedAs400()
    {
        m_dir->write("item.mgi", patternBytes(401, 41));
        load(path("item.mgi"));
        // Only the first 400 bytes are taken, and the 401st is ignored.
        QCOMPARE(fileBytesOf(m_form->itemData()), patternBytes(401, 41).left(400));
        save(path("item.mgi"));
        // Saving over the same name gives a 400-byte file, so the extra byte is gone from disk.
        QCOMPARE(contentsOf(path("item.mgi")), normalised(patternBytes(401, 41).left(400)));
    }

    void failedSaveKeepsTheFileOnDisk_data()
    {
        QTest::addColumn<Call>("failingCall");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<int>("writtenBytesLimit");
        QTest::addColumn<QString>("message");
        QTest::newRow("write-protected file") << Call::CanWrite << EACCES << -1 << "File access denied.";
        // No errno is injected here: the writes stop after 200 bytes, and that alone must give
        // "Disk full.".
        QTest::newRow("disk full part-way") << Call::Write << 0 << 200 << "Disk full.";
        QTest::newRow("flush fails") << Call::Fsync << EIO << -1 << "I/O error 5.";
        QTest::newRow("device error on writing") << Call::Write << EIO << -1 << "I/O error 5.";
        QTest::newRow("close fails") << Call::Close << EIO << -1 << "I/O error 5.";
        QTest::newRow("new file cannot be made") << Call::Create << ENOSPC << -1 << "Disk full.";
        QTest::newRow("new file cannot take the old one's place") << Call::Rename << EIO << -1 << "I/O error 5.";
    }

    void failedSaveKeepsTheFileOnDisk()
    {
        QFETCH(Call, failingCall);
        QFETCH(int, errorNumber);
        QFETCH(int, writtenBytesLimit);
        QFETCH(QString, message);
        const QByteArray old = patternBytes(400, 50);
        m_dir->write("item.mgi", old);
        load(path("item.mgi"));
        edit("Edit2")->setText(QStringLiteral("7"));

        FaultyFileSystem calls;
        // The first close is of the look, under the folder's lock, at
        // whether another program changed the file: the one that fails
        // here is the written file's.
        if (errorNumber)
            calls.failCall(failingCall, errorNumber, failingCall == Call::Close ? 2 : 1);
        // Called in every row; rows that inject an errno pass -1 as the limit.
        calls.limitWrittenBytes(writtenBytesLimit);
        m_form->setFileSystemCalls(calls);
        ErrorBoxSeen error;
        save(path("item.mgi"), &error);
        m_form->setFileSystemCalls(FileSystemCalls::system());

        QVERIFY(error.shown);
        QCOMPARE(error.text, message);
        QCOMPARE(contentsOf(path("item.mgi")), old);
        // Only the two starting files remain, so no temporary or partial file is left behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"Data.txt", "item.mgi"}));
        // The failed save still took the edited 7 into the record in memory, and it stays there.
        QCOMPARE(m_form->itemData()[380], 7);
        QCOMPARE(m_form->saveDialog()->fileName(), path("item.mgi"));
    }

    // The new file has taken the name, but the folder that records it may
    // still be lost: the save says so.
    void aFolderThatCannotBeSyncedFailsTheSave()
    {
        m_dir->write("item.mgi", patternBytes(400, 52));
        load(path("item.mgi"));
        edit("Edit2")->setText(QStringLiteral("9"));
        FaultyFileSystem calls;
        // Two fsyncs happen, and the second one, per the comment above, is of the folder. It fails
        // after the rename has already put the new file in place.
        calls.failCall(Call::Fsync, EIO, 2);
        m_form->setFileSystemCalls(calls);
        ErrorBoxSeen error;
        save(path("item.mgi"), &error);
        m_form->setFileSystemCalls(FileSystemCalls::system());

        QCOMPARE(error.text, QStringLiteral("I/O error 5."));
        QCOMPARE(calls.callCount(Call::Fsync), 2);
        // The new contents, 9 at offset 380, are already under the name even though the save
        // reported an error.
        QCOMPARE(quint8(contentsOf(path("item.mgi"))[380]), quint8(9));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"Data.txt", "item.mgi"}));
    }

    void saveIntoAMissingFolderIsRefused()
    {
        m_dir->write("item.mgi", patternBytes(400, 51));
        load(path("item.mgi"));
        ErrorBoxSeen error;
        save(path("gone/item.mgi"), &error);
        QCOMPARE(error.text, QStringLiteral("Invalid filename."));
        // The save must not create the missing folder.
        QVERIFY(!QFileInfo::exists(path("gone")));
        QCOMPARE(m_form->saveDialog()->fileName(), path("gone/item.mgi"));
    }

    void aBadNumberBoxEndsTheSaveBeforeAnyFile()
    {
        const QByteArray old = patternBytes(400, 60);
        m_dir->write("item.mgi", old);
        load(path("item.mgi"));
        edit("Edit24")->setText(QStringLiteral("Renamed"));
        // In numberBoxes, Edit5 comes before Edit9 and Edit19 after it. So Edit5's 9 is stored,
        // the conversion stops at "12 ", and Edit19's 1e3 is never read.
        edit("Edit5")->setText(QStringLiteral("9"));
        edit("Edit9")->setText(QStringLiteral("12 "));
        edit("Edit19")->setText(QStringLiteral("1e3"));
        button("BitBtn2")->setFocus();

        ErrorBoxSeen error;
        save(path("item.mgi"), &error);
        // The trailing blank alone makes "12 " fail, and the message quotes the text as typed.
        QCOMPARE(error.text, QStringLiteral("'12 ' is not a valid integer value."));
        // Once the message is read, the box that holds the text shows itself.
        QTRY_COMPARE(QApplication::focusWidget(), edit("Edit9"));
        QCOMPARE(edit("Edit9")->selectedText(), QStringLiteral("12 "));
        QCOMPARE(contentsOf(path("item.mgi")), old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"Data.txt", "item.mgi"}));
        QCOMPARE(m_form->saveDialog()->fileName(), path("item.mgi"));
        // Stored up to the bad box: the name and Edit5 are in, Edit19's field is not.
        QCOMPARE(fileBytesOf(m_form->itemData()).mid(153, 8), QByteArray("Renamed\0", 8));
        QCOMPARE(m_form->itemData()[284], 9);
        // Offset 312 still holds the loaded byte, which shows that Edit19 was not converted.
        QCOMPARE(m_form->itemData()[312], quint8(old[312]));
    }

    // Both dialogs open in the folder of the last file loaded or saved, with
    // "*.mgi" as the name, as the system's own dialogs remember it.
    void theDialogsOpenInTheFolderOfTheLastLoadOrSave()
    {
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("loads")));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("saves")));
        m_dir->write("loads/item.mgi", patternBytes(400, 62));
        const auto opensIn = [this](const char *command) {
            QString folder;
            QString name;
            // Catches the file dialog when it appears, reads its folder and name box, then closes
            // it with Escape, so the button's click comes back without loading or saving.
            whenModalShows(
                [&](QWidget *modal) {
                    auto *dialog = qobject_cast<ItemFileDialog *>(modal);
                    folder = dialog->directory().canonicalPath();
                    name = dialog->fileNameBox()->text();
                    QTest::keyClick(modal, Qt::Key_Escape);
                },
                "QFileDialog");
            button(command)->click();
            return QStringList{folder, name};
        };
        const auto folder = [this](const QString &name) {
            // canonicalPath on both sides keeps symbolic links in the temporary path from failing
            // the comparison.
            return QStringList{QDir(path(name)).canonicalPath(), QStringLiteral("*.mgi")};
        };
        load(path("loads/item.mgi"));
        // After a load, the Save dialog also opens in the load's folder. After a save, both
        // dialogs follow the save's folder.
        QCOMPARE(opensIn("BitBtn2"), folder("loads"));
        QCOMPARE(opensIn("BitBtn1"), folder("loads"));
        save(path("saves/copy.mgi"));
        QCOMPARE(opensIn("BitBtn1"), folder("saves"));
        QCOMPARE(opensIn("BitBtn2"), folder("saves"));
    }

    void saveBeforeAnyLoad()
    {
        ErrorBoxSeen error;
        save(path("new.mgi"), &error);
        // Before any load every number box is empty, and Save stops on the first one it converts,
        // Edit2, with the empty text quoted.
        QCOMPARE(error.text, QStringLiteral("'' is not a valid integer value."));
        QVERIFY(!QFileInfo::exists(path("new.mgi")));
        QTRY_COMPARE(QApplication::focusWidget(), edit("Edit2")); // the first box Save stores

        // Every number box of the record's layout, so a field added since is
        // filled too, and 1 in each as its kind stores it.
        QByteArray expected(400, '\0');
        expected = withName(expected, 153, "Fresh");
        // Fills from recordLayout rather than a fixed list. Each number kind puts 1 into its
        // offset: the byte fields store 1 in the least significant byte, the sixty-fourths field
        // stores 1 × 64 = 64, and the absorbed field stores the four bytes FE FF FF FF.
        for (const LayoutRow &row : recordLayout) {
            switch (row.kind) {
            case FieldKind::OneByte:
            case FieldKind::TwoBytes:
            case FieldKind::ThreeBytes:
                expected[row.offset] = 1;
                break;
            case FieldKind::SixtyFourths:
                expected[row.offset] = char(64);
                break;
            case FieldKind::Absorbed:
                expected.replace(row.offset, 4, "\xFE\xFF\xFF\xFF");
                break;
            case FieldKind::Name:
            case FieldKind::Quality:
            case FieldKind::Flag:
            case FieldKind::Code:
                // Names, quality, flag and code are not number boxes, so continue skips giving
                // them "1".
                continue;
            }
            edit(QString::fromLatin1(row.control))->setText(QStringLiteral("1"));
        }
        edit("Edit24")->setText(QStringLiteral("Fresh"));
        save(path("new.mgi"));
        // The quality, flag and code bytes stay zero, so the file is exactly the name, the number
        // fields and zeros.
        QCOMPARE(contentsOf(path("new.mgi")), expected);
    }
};

// The window tests need a QApplication with a GUI, so the test uses QTEST_MAIN, not the GUI-less
// main.
QTEST_MAIN(LoadSaveTest)
#include "tst_loadsave.moc"
