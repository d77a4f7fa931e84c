// Unsaved edits kept between runs: a copy killed after its edits and started
// again offers them back whole, over an item given at the start; what a
// Save, a revert and an Exit leave; files that cannot be trusted are set
// aside with a message; a running copy's state is never taken by another.

#include "io/WholeFile.h"
#include "record/ItemRecord.h"
#include "session/EditSession.h"
#include "session/ItemSession.h"
#include "session/KeptState.h"
#include "tests/support/EditorRun.h"
#include "tests/support/FakeCodedListView.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ApplicationTitle.h"
#include "ui/BytesModel.h"
#include "ui/BytesWindow.h"
#include "ui/ChangeMarks.h"
#include "ui/EditHistory.h"
#include "ui/ItemFileDialog.h"
#include "ui/RecentFiles.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The first argument that makes main run the editing child instead of the tests; the child then
// reads the kept-state folder from argv[2] and the item file from argv[3].
constexpr char editingChild[] = "--edit-and-wait";

// Gives bare file names, not paths, of the plain files in the folder that match the pattern. With
// the default "*.state", a ".set-aside" copy does not match, and without QDir::Hidden the
// dot-named new files are not listed either. A folder that does not exist gives an empty list,
// which the tests read as "nothing kept".
QStringList stateFiles(const QString &folder, const QString &pattern = QStringLiteral("*.state"))
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}

// Focus, select-all, then key clicks: the typed text replaces what the box held and reaches the
// editor as key events, as a user's typing would, rather than through setText.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The edits the child makes, through keys and clicks.
void makeEdits(TForm1 &form)
{
    typeInto(form.mainControls().Edit9, QStringLiteral("1234"));
    typeInto(form.mainControls().Edit24, QStringLiteral("Kept blade"));
    QTest::mouseClick(form.mainControls().RadioButton3, Qt::LeftButton);
    typeInto(form.mainControls().ComboBox3->lineEdit(), QStringLiteral("0B"));
    // Byte 0 of the record is set to 0x5A through the bytes window's model, so a change made
    // outside the field boxes is among the edits; the parent looks for 0x5A at byte 0 after
    // bringing them back.
    BytesWindow *bytes = form.showBytesWindow();
    bytes->model().setData(bytes->model().indexOf(0), QStringLiteral("5A"), Qt::EditRole);
}

// The child: the editor with the item, the edits, then waiting to be killed.
int runEditingChild(int argc, char *argv[])
{
    // main returns before it makes an application in the child's case, so the child makes its own
    // here.
    QApplication application(argc, argv);
    // main only comes here with at least four arguments, so argv[2] and argv[3] are there.
    StartOptions options;
    options.keptStateFolder = QString::fromLocal8Bit(argv[2]);
    options.itemFile = QString::fromLocal8Bit(argv[3]);
    // The parent is told it is ready only after every edit has been made, so whatever it finds
    // kept at that moment covers all of them.
    return runEditorWith(
        [](TForm1 &form) {
            makeEdits(form);
            tellParentReady();
        },
        options);
}

// Arranges, before the editor starts, for the next QMessageBox to be answered by clicking the push
// button with the given object name, such as "BringBackButton" or "DiscardButton". When asked, it
// first copies out the box's text and caption. It must be called before runEditorWith, since the
// offer shows during start. The button name is handed back unchanged.
QString answerOffer(const QString &button, QString *text = nullptr, QString *caption = nullptr)
{
    whenModalShows(
        [button, text, caption](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (text)
                *text = box->text();
            if (caption)
                *caption = box->windowTitle();
            box->findChild<QPushButton *>(button)->click();
        },
        "QMessageBox");
    return button;
}

// A state with MinDmg "12" and a Quality choice of 1, serialised; the untrusted rows each change
// one key of it, so only that key can be what makes it untrusted.
QByteArray validState()
{
    KeptState state;
    state.texts[std::size_t(Field::MinDmg)] = QStringLiteral("12");
    state.choices[std::size_t(Field::Quality)] = 1;
    return keptStateBytes(state);
}

// A key with a dot, such as "fields.MinDmg", names the member after the dot inside the "fields"
// object, whatever comes before the dot; a key without one is a top-level member. An undefined
// value removes the member, any other value sets it. The object is written back as JSON text, so
// the result differs from the input only in that member.
QByteArray changed(const QByteArray &bytes, const char *key, const QJsonValue &value)
{
    QJsonObject object = QJsonDocument::fromJson(bytes).object();
    if (std::strchr(key, '.')) {
        QJsonObject fields = object.value(QStringLiteral("fields")).toObject();
        const QString field = QString::fromLatin1(std::strchr(key, '.') + 1);
        if (value.isUndefined())
            fields.remove(field);
        else
            fields.insert(field, value);
        object.insert(QStringLiteral("fields"), fields);
    } else if (value.isUndefined()) {
        object.remove(QLatin1String(key));
    } else {
        object.insert(QLatin1String(key), value);
    }
    return QJsonDocument(object).toJson();
}

// A state that holds only a MinDmg text; that text tells afterwards which file was the one taken.
KeptState stateSaying(const QString &minDmg)
{
    KeptState state;
    state.texts[std::size_t(Field::MinDmg)] = minDmg;
    return state;
}

QString minDmgOf(const KeptState &state)
{
    return state.texts[std::size_t(Field::MinDmg)];
}

// Another copy puts a new state in the file's place just after this one
// has opened and locked the old one.
class ReplacedOnceLocked : public FileSystemCalls
{
public:
    // The path is the name to be replaced; the replacement is written beside it with ".new" added
    // and renamed over it.
    explicit ReplacedOnceLocked(QString path) : m_path(std::move(path)) {}
    // The real lock is taken first and its result returned unchanged. Only on the first call is a
    // new state put under the name. rename swaps the name to a new file at once, so the descriptor
    // the caller has just locked now belongs to a file no name points at, while the name holds
    // "put in its place".
    int flock(int fd, int operation) override
    {
        const int result = FileSystemCalls::flock(fd, operation);
        if (!m_replaced) {
            m_replaced = true;
            const QString beside = m_path + QStringLiteral(".new");
            QFile file(beside);
            if (file.open(QIODevice::WriteOnly))
                file.write(keptStateBytes(stateSaying(QStringLiteral("put in its place"))));
            file.close();
            std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(m_path).constData());
        }
        return result;
    }

private:
    QString m_path;
    bool m_replaced = false;
};

// The five ways in which the newest left state must be passed over, one for each data row of
// stateNotSafeToTakeIsPassedOver.
enum class Untaken { Locked, Unopenable, Link, RenamedAway, Replaced };

} // namespace

// Both enums are declared as metatypes so that they can serve as QTest data columns.
Q_DECLARE_METATYPE(Untaken)
Q_DECLARE_METATYPE(FaultyFileSystem::Call)

class KeptEditsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    // The "kept" folder in the temporary folder; init does not make it, so a test either makes it
    // or leaves that to the editor.
    QString m_folder;
    QString m_item;
    QByteArray m_itemBytes;

    // With withItem false the item file stays empty and the editor starts with no item open.
    StartOptions options(bool withItem = true) const
    {
        StartOptions start;
        start.keptStateFolder = m_folder;
        if (withItem)
            start.itemFile = m_item;
        return start;
    }

private slots:
    // Each test gets a fresh temporary folder with the default name list copied in as Data.txt and
    // a 400-byte item.mgi. The item's bytes are kept so that a test can compare the editor's
    // fields with them.
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        m_dir->write("Data.txt", ::contentsOf(defaultNameListPath()));
        m_itemBytes = normalised(patternBytes(400, 27));
        m_dir->write("item.mgi", m_itemBytes);
        m_item = m_dir->filePath("item.mgi");
        m_folder = m_dir->filePath("kept");
    }

    // The modal check runs while the temporary folder still exists; only then is the folder
    // removed.
    void cleanup()
    {
        VERIFY_MODAL_ANSWERS_SETTLED();
        m_dir.reset();
    }

    // Edits kept with their baseline come back, with no file named at the
    // start, as if just typed over their own file: only what was edited is
    // marked, a revert gives back what their Load left, and the file dialogs
    // open beside that file.
    void editsComeBackOverTheirOwnBaseline()
    {
        // blade.mgi sits in a folder of its own, so the folder the file dialog opens in can be
        // told apart from the working folder.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("sub")));
        m_dir->write("sub/blade.mgi", m_itemBytes);
        const QString blade = m_dir->filePath("sub/blade.mgi");
        {
            // The state is made without a window. A session and fake views load blade.mgi, MinDmg
            // is set to "4321", and typed records that as an edit. The state, baseline included,
            // is written under a name such as "window-1-0.state". Everything in the block is gone
            // before the editor runs.
            ItemSession item;
            item.readNameList(m_dir->filePath("Data.txt"));
            FakeFieldView fields;
            FakeCodedListView lists;
            EditSession edits(item, fields, lists);
            edits.load(blade);
            fields.setText(recordField(Field::MinDmg), QStringLiteral("4321"));
            edits.typed(recordField(Field::MinDmg));
            QDir().mkpath(m_folder);
            QFile file(QDir(m_folder).filePath("window-1-0.state"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(keptStateBytes(edits.keptState()));
        }
        // The editor is started without an item, so the state found in the folder is all it can
        // offer.
        answerOffer(QStringLiteral("BringBackButton"));
        QStringList marked;
        QString price, priceAfterRevert, minDmgAfterRevert, dialogFolder;
        runEditorWith(
            [&](TForm1 &form) {
                EditHistory &history = form.history();
                // Every field the history reports as changed is collected; only the typed MinDmg
                // may be among them.
                for (const RecordField &field : recordFields())
                    if (history.isChanged(field))
                        marked << field.name();
                const FieldControls &controls = form.fieldControls();
                price = controls.box(recordField(Field::Price))->text();
                // Price was never edited, so reverting it must leave its text as it was; revertAll
                // then gives MinDmg back the value its Load showed.
                history.revert(recordField(Field::Price));
                priceAfterRevert = controls.box(recordField(Field::Price))->text();
                history.revertAll();
                minDmgAfterRevert = controls.box(recordField(Field::MinDmg))->text();
                // BitBtn2 opens the file dialog; its folder is read and Escape closes the dialog,
                // so no Save happens before Button2 ends the run.
                whenModalShows(
                    [&](QWidget *modal) {
                        dialogFolder = qobject_cast<ItemFileDialog *>(modal)->directory().canonicalPath();
                        QTest::keyClick(modal, Qt::Key_Escape);
                    },
                    "QFileDialog");
                form.mainControls().BitBtn2->click();
                QTest::mouseClick(form.mainControls().Button2, Qt::LeftButton);
            },
            options(false));
        QCOMPARE(marked, QStringList{"MinDmg"});
        QVERIFY(!price.isEmpty());
        QCOMPARE(priceAfterRevert, price);
        // The expected MinDmg is the 16-bit number in bytes 232 and 233, low byte first: 0x34 and
        // 0x12 give 0x1234, shown as "4660".
        QCOMPARE(minDmgAfterRevert, QString::number(quint8(m_itemBytes[232]) | quint8(m_itemBytes[233]) << 8));
        // Both sides go through canonicalPath, so a link in the temporary path does not make the
        // same folder look like two.
        QCOMPARE(dialogFolder, QDir(m_dir->filePath("sub")).canonicalPath());
    }

    void killedAfterEditsOffersThemBackWhole()
    {
        QString loadedMinDmg;
        {
            // The child loads item.mgi, makes the edits and waits; while it runs, exactly one
            // state file stands in the folder.
            ChildEditor child(QLatin1String(editingChild), {m_folder, m_item});
            QVERIFY(child.waitUntilReady());
            QCOMPARE(stateFiles(m_folder).size(), 1);
            // The child is ended by kill, before any Save or Exit, so the state file it kept is
            // all that is left of its edits.
            child.kill();
        }
        const QStringList left = stateFiles(m_folder);
        QCOMPARE(left.size(), 1);

        QString text, caption;
        // The offer's text and caption are copied out so the test can check that the offer names
        // item.mgi and carries the application title.
        answerOffer(QStringLiteral("BringBackButton"), &text, &caption);
        QStringList shown, afterUndo;
        quint8 carried = 0, carriedAfterUndo = 0;
        bool unique = false;
        QString focused, path;
        QStringList stillThere;
        // The same item is given at the start that the child had, and the kept edits are brought
        // back over it.
        const int exitCode = runEditorWith(
            [&](TForm1 &form) {
                const MainControls &ui = form.mainControls();
                focused = form.focusWidget() ? form.focusWidget()->objectName() : QString();
                shown = QStringList{ui.Edit9->text(), ui.Edit24->text(), ui.ComboBox3->currentText()};
                unique = ui.RadioButton3->isChecked();
                carried = fileByteOf(form.itemData()[0]);
                // The path named in the window's state, which must be item.mgi's.
                path = QFileInfo(form.history().state(true).path).fileName();
                // Read while the window still runs: the state the window now keeps stands there
                // under a name of its own.
                stillThere = stateFiles(m_folder);
                // The edits came back as one step over the loaded item.
                QTest::keyClick(ui.Edit30, Qt::Key_Z, Qt::ControlModifier);
                afterUndo = QStringList{ui.Edit9->text(), ui.Edit24->text(), ui.ComboBox3->currentText()};
                carriedAfterUndo = fileByteOf(form.itemData()[0]);
                QTest::keyClick(ui.Edit30, Qt::Key_Y, Qt::ControlModifier);
                QTest::mouseClick(ui.Button2, Qt::LeftButton);
            },
            options());

        QCOMPARE(exitCode, 0);
        QCOMPARE(caption, applicationTitle());
        QVERIFY2(text.contains(u"item.mgi"), qPrintable(text));
        QCOMPARE(shown.mid(0, 2), (QStringList{"1234", "Kept blade"}));
        QVERIFY2(shown[2].startsWith(u"0B"), qPrintable(shown[2]));
        QVERIFY(unique);
        QCOMPARE(carried, quint8(0x5A));
        QCOMPARE(path, QStringLiteral("item.mgi"));
        QCOMPARE(focused, QStringLiteral("Edit24"));
        // Kept anew by the window that took them; the old file is gone.
        QCOMPARE(stillThere.size(), 1);
        // One file, but not the killed child's: the old name was removed when the edits were
        // taken.
        QVERIFY(stillThere != left);
        QVERIFY(afterUndo[0] != "1234");
        QCOMPARE(carriedAfterUndo, quint8(m_itemBytes[0]));
        // Exit with the edits unsaved asked nothing and left them.
        const QStringList atExit = stateFiles(m_folder);
        QCOMPARE(atExit.size(), 1);
        const KeptState kept = keptStateFrom(::contentsOf(QDir(m_folder).filePath(atExit[0])));
        QCOMPARE(kept.texts[std::size_t(Field::MinDmg)], QStringLiteral("1234"));
        QCOMPARE(fileByteOf(kept.record[0]), quint8(0x5A));

        // Discarded, they are gone, and so is the file.
        answerOffer(QStringLiteral("DiscardButton"));
        QString minDmg;
        runEditorWith(
            [&](TForm1 &form) {
                minDmg = form.mainControls().Edit9->text();
                QTest::mouseClick(form.mainControls().Button2, Qt::LeftButton);
            },
            options());
        // The same two-byte MinDmg, read low byte first from bytes 232 and 233, that the item file
        // holds.
        QCOMPARE(minDmg, QString::number(quint8(m_itemBytes[232]) | quint8(m_itemBytes[233]) << 8));
        QCOMPARE(stateFiles(m_folder), QStringList());
    }

    // Escape, the close box and "Later" leave the edits for the next start;
    // only "Discard" deletes them.
    void laterLeavesTheEditsForTheNextStart_data()
    {
        QTest::addColumn<QString>("answer");
        // "close" closes the box itself without pressing any button; each of the three answers
        // must leave the state where it was.
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("the close box") << "close";
        QTest::newRow("Later") << "LaterButton";
    }

    void laterLeavesTheEditsForTheNextStart()
    {
        QFETCH(QString, answer);
        QDir().mkpath(m_folder);
        // The state is written straight into the folder; its MinDmg text "kept" shows whether it
        // was brought back.
        m_dir->write("kept/window-1-0.state", keptStateBytes(stateSaying(QStringLiteral("kept"))));
        const QStringList left = stateFiles(m_folder);
        QStringList buttons;
        whenModalShows(
            [answer, &buttons](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                // The texts of every button are recorded, so the check sees the offer's buttons as
                // well as the answer given.
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
                if (answer == u"Escape")
                    QTest::keyClick(box, Qt::Key_Escape);
                else if (answer == u"close")
                    box->close();
                else
                    box->findChild<QPushButton *>(answer)->click();
            },
            "QMessageBox");
        QString minDmg;
        // With the offer put off, the item is shown as it is on disk, and the state file keeps its
        // name.
        runEditorWith(
            [&](TForm1 &form) {
                minDmg = form.mainControls().Edit9->text();
                QTest::mouseClick(form.mainControls().Button2, Qt::LeftButton);
            },
            options());
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Bring back", "Discard", "Later"}));
        QVERIFY(minDmg != u"kept");
        QCOMPARE(stateFiles(m_folder), left);

        // Offered again at the next start.
        answerOffer(QStringLiteral("BringBackButton"));
        // At the next start, with no item given, the same state is offered again and brought back,
        // and "kept" is shown.
        runEditorWith(
            [&](TForm1 &form) {
                minDmg = form.mainControls().Edit9->text();
                QTest::mouseClick(form.mainControls().Button2, Qt::LeftButton);
            },
            options(false));
        QCOMPARE(minDmg, QStringLiteral("kept"));
    }

    // Edits kept of item.mgi come back to it, against the record it held
    // when they were made: started with no item, with another one, or after
    // another program changed item.mgi. Their file is loaded first as a
    // step of its own, and the offer says whose edits they are.
    void keptEditsComeBackToTheirOwnFile_data()
    {
        QTest::addColumn<bool>("otherItem");    // started with other.mgi
        QTest::addColumn<bool>("changedSince"); // item.mgi changed after the keep
        QTest::newRow("no item given") << false << false;
        QTest::newRow("another item given") << true << false;
        QTest::newRow("their file changed since") << false << true;
    }

    void keptEditsComeBackToTheirOwnFile()
    {
        QFETCH(bool, otherItem);
        QFETCH(bool, changedSince);
        // In a folder of its own, to tell the Save dialog's folder from the
        // working one.
        QDir(m_dir->path()).mkdir(QStringLiteral("items"));
        m_dir->write("items/item.mgi", m_itemBytes);
        const QString own = m_dir->filePath("items/item.mgi");
        QString loadedMinDmg;
        {
            // A real window loads the item and "1234" is typed into MinDmg. Its session's kept
            // state is written out as the one left behind, and the window is gone at the end of
            // the block.
            TForm1 form;
            form.show();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            form.loadItem(own);
            loadedMinDmg = form.mainControls().Edit9->text();
            typeInto(form.mainControls().Edit9, QStringLiteral("1234"));
            QDir().mkpath(m_folder);
            m_dir->write("kept/window-1-0.state", keptStateBytes(form.history().session().keptState()));
        }
        // Flipping bit 0x10 of byte 300 makes the file on disk differ from the record the state
        // was made against.
        QByteArray onDisk = m_itemBytes;
        if (changedSince) {
            onDisk[300] = char(onDisk[300] ^ 0x10);
            m_dir->write("items/item.mgi", onDisk);
        }
        // other.mgi gets a different pattern, so its MinDmg can be told from item.mgi's after the
        // undos.
        const QByteArray otherBytes = normalised(patternBytes(400, 29));
        m_dir->write("other.mgi", otherBytes);
        StartOptions start = options(false);
        if (otherItem)
            start.itemFile = m_dir->filePath("other.mgi");

        QString text, informative;
        // The offer's main and informative texts are copied out before Bring back is clicked.
        whenModalShows(
            [&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                text = box->text();
                informative = box->informativeText();
                box->findChild<QPushButton *>(QStringLiteral("BringBackButton"))->click();
            },
            "QMessageBox");
        QString title, minDmg, reverted, marked, afterUndo, afterTwoUndos, titleAfterTwoUndos, saveFolder;
        runEditorWith(
            [&](TForm1 &form) {
                const MainControls &ui = form.mainControls();
                // The window title is read right after the edits come back: the file name, "*" for
                // unsaved edits, and the note when the file has changed since.
                title = form.windowHandle()->title();
                minDmg = ui.Edit9->text();
                for (const RecordField &field : recordFields())
                    if (form.changeMarks().isMarked(field))
                        marked += field.name() + u' ';
                form.history().revert(recordField(Field::MinDmg));
                reverted = ui.Edit9->text();
                QTest::keyClick(ui.Edit30, Qt::Key_Z, Qt::ControlModifier); // the revert
                QTest::keyClick(ui.Edit30, Qt::Key_Z, Qt::ControlModifier); // the edits
                afterUndo = ui.Edit9->text();
                QTest::keyClick(ui.Edit30, Qt::Key_Z, Qt::ControlModifier); // their file's Load
                afterTwoUndos = ui.Edit9->text();
                titleAfterTwoUndos = form.windowHandle()->title();
                // The dialogs open where the edits' file is.
                whenModalShows(
                    [&saveFolder](QWidget *dialog) {
                        saveFolder = qobject_cast<QFileDialog *>(dialog)->directory().absolutePath();
                        QTest::keyClick(dialog, Qt::Key_Escape);
                    },
                    "QFileDialog");
                ui.BitBtn2->click();
                QTest::mouseClick(ui.Button2, Qt::LeftButton);
            },
            start);

        // The title suffix starts with a space, a dash and a space; caption.mid(3) drops those
        // three characters for the title of an empty window, which has no file name before it.
        const QString caption = QStringLiteral(" \u2014 Kestrel Vane's Marrowgate item Editor v0.8b");
        QVERIFY2(text.startsWith(u"The editor ended with edits that no Save had written, of item.mgi."),
                 qPrintable(text));
        QCOMPARE(text.contains(u"They are not edits of other.mgi, which is open now."), otherItem);
        QCOMPARE(
            informative.contains(u"Bringing them back loads item.mgi first, as a step: Ctrl+Z goes back to other.mgi."),
            otherItem);
        QCOMPARE(informative.contains(u"item.mgi changed since; your edits would replace what it holds now."),
                 changedSince);
        // Against the record they were made on: a file changed since is said,
        // and the next Save asks before it replaces it.
        QCOMPARE(title, (changedSince ? QStringLiteral("item.mgi (changed on disk)*") : QStringLiteral("item.mgi*"))
                            + caption);
        QCOMPARE(minDmg, QStringLiteral("1234"));
        QCOMPARE(marked, QStringLiteral("MinDmg "));
        QCOMPARE(saveFolder, QFileInfo(own).absolutePath());
        // Reverting MinDmg, and undoing the edits, both give back the value the window showed when
        // the item was loaded before the keep.
        QCOMPARE(reverted, loadedMinDmg);
        QCOMPARE(afterUndo, loadedMinDmg);
        // Before their file's Load: the item given, or the empty window.
        QCOMPARE(afterTwoUndos,
                 otherItem ? QString::number(quint8(otherBytes[232]) | quint8(otherBytes[233]) << 8) : QString());
        QCOMPARE(titleAfterTwoUndos, otherItem ? QStringLiteral("other.mgi") + caption : caption.mid(3));
    }

    void secondCopyDoesNotTakeALiveState()
    {
        // The child keeps running all through this test, so the state it keeps belongs to a live
        // copy.
        ChildEditor child(QLatin1String(editingChild), {m_folder, m_item});
        QVERIFY(child.waitUntilReady());
        const QStringList live = stateFiles(m_folder);
        QCOMPARE(live.size(), 1);
        // Any modal box that shows while the second copy runs is closed and recorded; none may
        // show, so nothing is offered.
        UnexpectedModalWatch noBox;
        QString minDmg;
        runEditorWith(
            [&](TForm1 &form) {
                minDmg = form.mainControls().Edit9->text();
                QTest::mouseClick(form.mainControls().Button2, Qt::LeftButton);
            },
            options());
        QCOMPARE(noBox.closed(), QStringList());
        // The second copy shows the item as it is on disk, not the child's 1234, and the child's
        // state file stays as it was.
        QVERIFY(minDmg != "1234");
        QCOMPARE(stateFiles(m_folder), live);
        child.kill();
    }

    void saveRevertAllAndUndoLeaveNone()
    {
        TForm1 form;
        form.setKeptStateFolder(m_folder);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Loading the item alone keeps nothing; the first typed edit keeps one state.
        form.loadItem(m_item);
        QCOMPARE(stateFiles(m_folder), QStringList());
        typeInto(form.mainControls().Edit9, "77");
        const QStringList kept = stateFiles(m_folder);
        QCOMPARE(kept.size(), 1);
        const KeptState state = keptStateFrom(::contentsOf(QDir(m_folder).filePath(kept[0])));
        QCOMPARE(state.texts[std::size_t(Field::MinDmg)], QStringLiteral("77"));
        QCOMPARE(state.path, m_item);
        QVERIFY(state.listsFilled);
        // The record in the state still equals the file's bytes: the typed 77 is kept in the
        // texts, with the item's path and filled lists beside it.
        QCOMPARE(fileBytesOf(state.record), m_itemBytes);

        // After Ctrl+R no edit is unsaved and the state file goes; the first Ctrl+Z brings the
        // edit back with a state, and the second, undoing the typing, removes it again.
        QTest::keyClick(form.mainControls().Edit9, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(stateFiles(m_folder), QStringList());
        QTest::keyClick(form.mainControls().Edit9, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stateFiles(m_folder).size(), 1);
        QTest::keyClick(form.mainControls().Edit9, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stateFiles(m_folder), QStringList());
        typeInto(form.mainControls().Edit9, "78");
        QCOMPARE(stateFiles(m_folder).size(), 1);
        // The Save dialog is answered by typing a full path into its file name box and pressing
        // Return.
        whenModalShows(
            [this](QWidget *dialog) {
                QLineEdit *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                name->setText(m_dir->filePath("saved.mgi"));
                QTest::keyClick(name, Qt::Key_Return);
            },
            "QFileDialog");
        QTest::mouseClick(form.mainControls().BitBtn2, Qt::LeftButton);
        QCOMPARE(stateFiles(m_folder), QStringList());
        // Nothing but the states and the recent files: no new file is left
        // beside them.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QString::fromLatin1(RecentFiles::settingsFile)});
    }

    // A keep that fails is said once a run, naming the folder and why; the
    // window goes on as before.
    void failedKeepIsSaidOnce()
    {
        // A folder that cannot be made: a file stands where it would be.
        m_dir->write("kept", "a file");
        // The folder would be under "kept", which is a file, so it cannot be made.
        const QString folder = m_folder + QStringLiteral("/below");
        TForm1 form;
        form.setKeptStateFolder(folder);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.loadItem(m_item);
        // The error box is arranged for before the typing that causes it; QTRY_VERIFY waits, as
        // the box may show only once events have been processed.
        ErrorBoxSeen seen;
        readAndCloseNextErrorBox(seen);
        typeInto(form.mainControls().Edit9, "77");
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.caption, applicationTitle());
        QCOMPARE(seen.text, QStringLiteral("The unsaved edits cannot be kept in %1 (the folder cannot be made); until "
                                           "they are saved, a crash would lose them.")
                                .arg(QDir::toNativeSeparators(folder)));
        // The typed value stays in its box and the edit is still unsaved: the failed keep changes
        // nothing in the window.
        QCOMPARE(form.mainControls().Edit9->text(), QStringLiteral("77"));
        QVERIFY(form.history().holdsUnsaved());

        // Said once: not at the next step, nor by a second window.
        UnexpectedModalWatch noBox;
        typeInto(form.mainControls().Edit10, "78");
        TForm1 second;
        second.setKeptStateFolder(folder);
        second.show();
        second.loadItem(m_item);
        typeInto(second.mainControls().Edit9, "79");
        // The short wait gives a box that has been queued, from either window, the time to show
        // before the check.
        QTest::qWait(50);
        QCOMPARE(noBox.closed(), QStringList());
    }

    void untrustedStateIsSetAside_data()
    {
        // Each row breaks one thing in a kept state; "why" is a part of the message that must name
        // it.
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("why");
        const QByteArray good = validState();
        QTest::newRow("no JSON") << QByteArray("{\"format\": \"mgiedit-kept-st") << "unterminated";
        QTest::newRow("another version") << changed(good, "format", QStringLiteral("mgiedit-kept-state/1"))
                                         << "another version";
        QTest::newRow("no format") << changed(good, "format", QJsonValue::Undefined) << "no format";
        QTest::newRow("an array") << QByteArray("[\"mgiedit-kept-state/2\"]") << "no object";
        QTest::newRow("a path that is no text") << changed(good, "path", 5) << "\u201Cpath\u201D is no text";
        QTest::newRow("lists filled as a word") << changed(good, "listsFilled", QStringLiteral("yes")) << "listsFilled";
        QTest::newRow("fields that are no object") << changed(good, "fields", 44) << "\u201Cfields\u201D is no object";
        // 798 hexadecimal digits make 399 bytes, one short; the next row has the right length, 800
        // characters, but none of them is a hexadecimal digit.
        QTest::newRow("a short record") << changed(good, "record", QString(798, u'0')) << "400 bytes";
        QTest::newRow("a record not hexadecimal") << changed(good, "record", QString(800, u'g')) << "400 bytes";
        QTest::newRow("a field missing") << changed(
            good, "fields.MinDmg",
            QJsonValue::Undefined) << QStringLiteral("holds %1 fields, not %2").arg(fieldCount - 1).arg(fieldCount);
        QTest::newRow("a quality out of range") << changed(good, "fields.Quality", 3) << "Quality";
        QTest::newRow("a flag of 2") << changed(good, "fields.Identified", 2) << "Identified";
        QTest::newRow("a number for a text") << changed(good, "fields.ItemName", 5) << "ItemName";
        QTest::newRow("no baseline") << changed(good, "baseline", QJsonValue::Undefined)
                                     << "\u201Cbaseline\u201D is no object";
        QTest::newRow("a baseline without its record")
            << changed(good, "baseline", QJsonObject{{"fields", QJsonObject()}}) << "baseline.record";
        QTest::newRow("a fingerprint that is no digest")
            << changed(good, "fingerprint", QStringLiteral("ab")) << "fingerprint";
        // Ten bytes past keptStateLimit, so the size alone makes it untrusted, whatever it holds.
        QTest::newRow("longer than any state") << QByteArray(keptStateLimit + 10, ' ') << "longer";
        QTest::newRow("empty") << QByteArray() << "illegal value";
    }

    // The untrusted file is renamed to ".set-aside" beside its old name with its bytes as they
    // were. The box says why and names the file and its folder. Nothing is loaded, so MinDmg is
    // empty and no state file is left.
    void untrustedStateIsSetAside()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        QDir().mkpath(m_folder);
        QFile file(QDir(m_folder).filePath("window-1-0.state"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();

        ErrorBoxSeen seen;
        readAndCloseNextErrorBox(seen);
        QString minDmg;
        runEditorWith(
            [&](TForm1 &form) {
                minDmg = form.mainControls().Edit9->text();
                QTest::mouseClick(form.mainControls().Button2, Qt::LeftButton);
            },
            options(false), MainWindowReady::Shown);
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, applicationTitle());
        QVERIFY2(seen.text.contains(why), qPrintable(seen.text));
        QVERIFY2(seen.text.endsWith(u"set aside as window-1-0.state.set-aside."), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(QStringLiteral("window-1-0.state in %1 ").arg(QDir::toNativeSeparators(m_folder))),
                 qPrintable(seen.text));
        QCOMPARE(minDmg, QString());
        QCOMPARE(stateFiles(m_folder), QStringList());
        QCOMPARE(::contentsOf(QDir(m_folder).filePath("window-1-0.state.set-aside")), contents);
    }

    // Two states left: the newer one first, or the older once the newer
    // cannot be trusted to be taken.
    QString leaveTwoStates()
    {
        QDir().mkpath(m_folder);
        const QString older = QDir(m_folder).filePath("window-1-older.state");
        m_dir->write("kept/window-1-older.state", keptStateBytes(stateSaying(QStringLiteral("older"))));
        QFile file(older);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-100), QFileDevice::FileModificationTime);
        file.close();
        m_dir->write("kept/window-2-newer.state", keptStateBytes(stateSaying(QStringLiteral("newer"))));
        return QDir(m_folder).filePath("window-2-newer.state");
    }

    void newestLeftStateIsTaken()
    {
        leaveTwoStates();
        // With no one to tell and nothing wrong, the newer of the two is taken.
        std::optional<LeftState> left = LeftState::find(m_folder, {});
        QVERIFY(left);
        QCOMPARE(minDmgOf(left->state()), QStringLiteral("newer"));
        QCOMPARE(left->path(), QDir(m_folder).filePath("window-2-newer.state"));
    }

    void stateNotSafeToTakeIsPassedOver_data()
    {
        QTest::addColumn<Untaken>("untaken");
        QTest::newRow("held by a running copy") << Untaken::Locked;
        QTest::newRow("cannot be opened") << Untaken::Unopenable;
        QTest::newRow("a link") << Untaken::Link;
        QTest::newRow("renamed away once opened") << Untaken::RenamedAway;
        QTest::newRow("replaced once opened") << Untaken::Replaced;
    }

    void stateNotSafeToTakeIsPassedOver()
    {
        QFETCH(Untaken, untaken);
        const QString newer = leaveTwoStates();
        // The finder uses the faulty calls unless the row wants the replacing ones.
        FaultyFileSystem faulty;
        ReplacedOnceLocked replacing(newer);
        FileSystemCalls *calls = &faulty;
        int held = -1;
        switch (untaken) {
        case Untaken::Locked:
            // A second open of the same file with an exclusive non-blocking flock: flock locks
            // belong to each open of a file, so the finder's own lock fails even within this
            // process, as it would against a running copy.
            held = ::open(QFile::encodeName(newer).constData(), O_RDONLY | O_CLOEXEC);
            QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
            break;
        case Untaken::Unopenable:
            faulty.failCall(FaultyFileSystem::Call::OpenExisting, EACCES);
            break;
        // The newest name is made a link to a state outside the folder.
        case Untaken::Link:
            // Whatever it points at is no file this program kept there.
            m_dir->write("elsewhere.state", keptStateBytes(stateSaying(QStringLiteral("linked"))));
            QVERIFY(QFile::remove(newer));
            QVERIFY(QFile::link(m_dir->filePath("elsewhere.state"), newer));
            break;
        case Untaken::RenamedAway:
            // The stat made after opening fails with ENOENT, as if the name had been renamed away
            // once opened.
            faulty.failCall(FaultyFileSystem::Call::Stat, ENOENT);
            break;
        case Untaken::Replaced:
            calls = &replacing;
            break;
        }
        // What stands under the name is left as it is.
        const QByteArray before = untaken == Untaken::Replaced
                                      ? keptStateBytes(stateSaying(QStringLiteral("put in its place")))
                                      : ::contentsOf(newer);

        QStringList setAside;
        std::optional<LeftState> left = LeftState::find(
            m_folder, [&](const QString &path, const QString &, const QString &) { setAside << path; }, *calls);
        // The held descriptor is closed only after the search, so its lock lasts through it.
        if (held >= 0)
            ::close(held);
        QVERIFY(left);
        QCOMPARE(minDmgOf(left->state()), QStringLiteral("older"));
        // A file passed over is left alone: none is set aside, the newer keeps its bytes and the
        // older is taken.
        QCOMPARE(setAside, QStringList());
        QCOMPARE(::contentsOf(newer), before);
        QCOMPARE(stateFiles(m_folder, QStringLiteral("*.set-aside")), QStringList());
    }

    void readOfALeftState_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("taken");
        // An interrupted read is made again and the newer is still taken; a read that fails sets
        // the newer aside and the older is taken instead.
        QTest::newRow("interrupted, read again") << EINTR << "newer";
        QTest::newRow("failing, set aside") << EIO << "older";
    }

    void readOfALeftState()
    {
        QFETCH(int, error);
        QFETCH(QString, taken);
        const QString newer = leaveTwoStates();
        const QByteArray bytes = ::contentsOf(newer);
        FaultyFileSystem faulty;
        faulty.failCall(FaultyFileSystem::Call::Read, error);
        QStringList setAside;
        std::optional<LeftState> left = LeftState::find(
            m_folder,
            [&](const QString &path, const QString &aside, const QString &why) { setAside << path << aside << why; },
            faulty);
        QVERIFY(left);
        QCOMPARE(minDmgOf(left->state()), taken);
        if (error == EINTR) {
            QCOMPARE(setAside, QStringList());
        } else {
            // The callback gets the state's path, the path it was set aside as, and why.
            QCOMPARE(setAside, (QStringList{newer, newer + ".set-aside", "it cannot be read"}));
            QCOMPARE(::contentsOf(newer + ".set-aside"), bytes);
        }
    }

    void untrustedStateIsSetAsideWithNoOneToTell()
    {
        QDir().mkpath(m_folder);
        m_dir->write("kept/window-1-0.state", "not a state");
        // With no callback the bad file is still renamed aside, and nothing is found; "*" lists
        // every plain name left in the folder.
        QVERIFY(!LeftState::find(m_folder, {}));
        QCOMPARE(stateFiles(m_folder, QStringLiteral("*")), QStringList{"window-1-0.state.set-aside"});
    }

    void leftStateIsHeldUntilItGoes()
    {
        QDir().mkpath(m_folder);
        m_dir->write("kept/window-1-0.state", validState());
        QStringList setAside;
        const auto find = [&] {
            return LeftState::find(m_folder,
                                   [&](const QString &path, const QString &, const QString &) { setAside << path; });
        };
        // While the first LeftState exists, a second search finds nothing: the file is held.
        std::optional<LeftState> first = find();
        QVERIFY(first);
        QVERIFY(!find());
        // Handed on, it is still held.
        std::optional<LeftState> handed(std::move(*first));
        first.reset();
        QVERIFY(!find());
        // Let go without being removed, it is left for the next.
        handed.reset();
        std::optional<LeftState> again = find();
        QVERIFY(again);
        QCOMPARE(again->state(), keptStateFrom(validState()));
        again->remove();
        QCOMPARE(stateFiles(m_folder), QStringList());
        QVERIFY(!find());
        QCOMPARE(setAside, QStringList());
    }

    void failedKeepLeavesTheStateBefore_data()
    {
        QTest::addColumn<FaultyFileSystem::Call>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        // Each row makes one call of a keep fail with an error, and names the message the keep
        // must return.
        QTest::newRow("no new file") << FaultyFileSystem::Call::Create << ENOSPC << QStringLiteral("Disk full");
        // Never written in place, truncated first.
        QTest::newRow("a folder that takes no new file")
            << FaultyFileSystem::Call::Create << EACCES << noNewFileMessage();
        QTest::newRow("full disk") << FaultyFileSystem::Call::Write << ENOSPC << QStringLiteral("Disk full");
        QTest::newRow("no lock") << FaultyFileSystem::Call::Flock << EWOULDBLOCK << QStringLiteral("I/O error 11");
        QTest::newRow("no rename") << FaultyFileSystem::Call::Rename << EIO << QStringLiteral("I/O error 5");
    }

    void failedKeepLeavesTheStateBefore()
    {
        QFETCH(FaultyFileSystem::Call, call);
        QFETCH(int, error);
        QFETCH(QString, message);
        FaultyFileSystem faulty;
        KeptStateFile file(m_folder, faulty);
        // A keep that works returns an empty message and gives the file's path.
        QCOMPARE(file.keep(stateSaying(QStringLiteral("first"))), QString());
        const QString kept = file.path();
        QVERIFY(!kept.isEmpty());

        faulty.failCall(call, error);
        // The failed keep returns its message, and the folder holds only the first file, still
        // with "first".
        QCOMPARE(file.keep(stateSaying(QStringLiteral("second"))), message);
        QCOMPARE(stateFiles(m_folder, QStringLiteral("*")), QStringList{QFileInfo(kept).fileName()});
        QCOMPARE(minDmgOf(keptStateFrom(::contentsOf(kept))), QStringLiteral("first"));
        // Still this window's: no other copy takes it.
        QVERIFY(!LeftState::find(m_folder, {}));

        // The next keep writes under the same name, and the file stays this window's, not to be
        // found by another copy.
        file.keep(stateSaying(QStringLiteral("third")));
        QCOMPARE(file.path(), kept);
        QCOMPARE(minDmgOf(keptStateFrom(::contentsOf(kept))), QStringLiteral("third"));
        QVERIFY(!LeftState::find(m_folder, {}));
    }

    // A keep's new file is named by the one scheme, so that one a crashed
    // copy left is removed at the next keep in the folder, and a running
    // copy's is not.
    void aNewFileLeftByAnEndedCopyIsRemoved()
    {
        // A forked child that exits at once and is reaped gives the id of a copy that has ended;
        // _exit keeps the forked copy from running this process's exit handlers.
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        QVERIFY(ended > 0);
        QCOMPARE(::waitpid(ended, nullptr, 0), ended);
        QVERIFY(QDir().mkpath(m_folder));
        // New files are named ".mgi-new-<process id>-<number>": one of the ended copy and one of
        // this running process, each half written.
        const QString left = QStringLiteral(".mgi-new-%1-0").arg(ended);
        const QString running = QStringLiteral(".mgi-new-%1-9").arg(::getpid());
        for (const QString &name : {left, running}) {
            QFile half(QDir(m_folder).filePath(name));
            QVERIFY(half.open(QIODevice::WriteOnly) && half.write("half a state") > 0);
        }
        KeptStateFile file(m_folder);
        // The keep removes the ended copy's new file and leaves the running one's, and its own
        // state stands as the only state file.
        QCOMPARE(file.keep(stateSaying(QStringLiteral("first"))), QString());
        QCOMPARE(QDir(m_folder).entryList({".mgi-new-*"}, QDir::Files | QDir::Hidden), QStringList{running});
        QCOMPARE(stateFiles(m_folder).size(), 1);
    }

    void keptStateReadsBackWhole()
    {
        KeptState state;
        // The quality and the flag are choices and have no text.
        for (const RecordField &field : recordFields())
            if (field.kind != FieldKind::Quality && field.kind != FieldKind::Flag)
                state.texts[std::size_t(field.id)] = field.name() + QStringLiteral(" \u00E9\"\\\n\t");
        // Choices of -1 and 1, a record, a path with a space and an accented letter, and a
        // baseline of its own are each checked in the round trip.
        state.choices[std::size_t(Field::Quality)] = -1;
        state.choices[std::size_t(Field::Identified)] = 1;
        state.listsFilled = true;
        state.record = recordFromBytes(patternBytes(400, 5));
        state.path = QStringLiteral("/a folder/\u00FCber.mgi");
        state.baseline.texts[std::size_t(Field::Price)] = QStringLiteral("1500");
        state.baseline.choices[std::size_t(Field::Quality)] = 2;
        state.baseline.record = recordFromBytes(patternBytes(400, 6));
        QCOMPARE(keptStateFrom(keptStateBytes(state)), state);
        // It is read back a second time with a fingerprint set, so a state both with and without
        // one comes back equal.
        state.fingerprint = RecordFingerprint::of(patternBytes(400, 6), LastLink::Followed);
        QCOMPARE(keptStateFrom(keptStateBytes(state)), state);
    }
};

int main(int argc, char *argv[])
{
    // With at least four arguments and editingChild first, this process is the editing child;
    // otherwise the tests run.
    if (argc >= 4 && std::strcmp(argv[1], editingChild) == 0)
        return runEditingChild(argc, argv);
    QApplication application(argc, argv);
    KeptEditsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keptedits.moc"
