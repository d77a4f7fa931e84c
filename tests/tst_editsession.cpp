// The editing session without any widget: its commands (Load, Save with a
// bad box and over a file changed on disk, kept edits brought back with
// their baseline, a comparison) and what a front end tells it and what
// it answers, over a front end of plain fields and lists. The steps and the
// merging of typing, a Load undone with the baseline before it, what is
// changed and its revert, and the bytes a Save would write against the bytes
// a Save does write.

#include "base/EditorError.h"
#include "record/KindDescriptors.h"
#include "session/Comparison.h"
#include "session/EditSession.h"
#include "session/ItemSession.h"
#include "session/KeptState.h"
#include "session/SaveBytes.h"
#include "tests/support/FakeCodedListView.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/TempWorkingDir.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Looks a field up by its key and stops the whole run with qFatal when none matches, so a
// misspelled key in a data row fails loudly instead of leaving a null reference.
const RecordField &fieldNamed(const QString &key)
{
    const RecordField *field = findRecordField(key);
    if (!field)
        qFatal("no field %s", qPrintable(key));
    return *field;
}

// A front end with nothing but its fields and lists, as a window holds them.
struct FrontEnd
{
    FakeFieldView fields;
    FakeCodedListView lists;

    // Puts the text where the session would read it for that field: into the coded-list view when
    // the field has a coded list, otherwise into the plain field view. It sets text only; choices
    // go through fields.setChoice directly.
    void setText(const RecordField &field, const QString &text)
    {
        if (codedListOf(field))
            lists.setText(field, text);
        else
            fields.setText(field, text);
    }
};

} // namespace

// Each test starts from init with a fresh temporary folder and a session that has a.mgi loaded.
// The session is built over the item session and the front end's two views, and it keeps working
// with them for as long as it lives.
class EditSessionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    std::unique_ptr<ItemSession> m_item;
    std::unique_ptr<FrontEnd> m_front;
    // Built over m_item and the views in m_front, so it is declared after them and reset before
    // them in cleanup.
    std::unique_ptr<EditSession> m_edits;

    ItemSession &item() { return *m_item; }
    FrontEnd &front() { return *m_front; }
    EditSession &edits() { return *m_edits; }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The session's capture with false passed. The tests compare these snapshots only through
    // sameFields, or by the texts and choices at a field's id.
    SessionState now() const { return m_edits->capture(false); }

    void load(const QString &name) { edits().load(path(name)); }

    // Does what a front end does when the user types: it writes the text into the view first and
    // then tells the session, because the session reads the new text from the view. The Step that
    // typed returns is dropped here.
    void type(const QString &key, const QString &text)
    {
        const RecordField &field = fieldNamed(key);
        front().setText(field, text);
        edits().typed(field);
    }

    // A failing QVERIFY inside a helper records the failure and returns from the helper only, so
    // the calling test goes on. Calling undo or redo with nothing left fails the test.
    void undo() { QVERIFY(edits().undo()); }
    void redo() { QVERIFY(edits().redo()); }

    // Asks about every offset from 0 up to itemRecordSize and keeps the marked ones in ascending
    // order. Comparisons with a QList literal therefore depend on that order.
    QList<int> changedBytes() const
    {
        QList<int> offsets;
        for (int offset = 0; offset < itemRecordSize; ++offset)
            if (m_edits->isByteChanged(offset))
                offsets << offset;
        return offsets;
    }

    // Names come in the order of recordFields, which is the order the expected lists are written
    // in.
    QStringList changedFields() const
    {
        QStringList keys;
        for (const RecordField &field : recordFields())
            if (m_edits->isChanged(field))
                keys << field.name();
        return keys;
    }

    // A session of its own over the same folder, as a second front end.
    struct Other
    {
        ItemSession item;
        FrontEnd front;
        // The brace initializer binds to item and to the front end's views, which are members
        // declared above it and so already constructed.
        EditSession edits{item, front.fields, front.lists};
    };
    // Reads the default name list just as init does, but loads no file. Callers load a file or
    // bring kept edits back themselves.
    std::unique_ptr<Other> other()
    {
        auto made = std::make_unique<Other>();
        made->item.readNameList(defaultNameListPath());
        return made;
    }

private slots:
    // a.mgi and b.mgi are full 400-byte records with different patterns. short.mgi has only 100
    // bytes and is there for loads and comparisons that must fail.
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        m_dir->write("a.mgi", patternBytes(400, 21));
        m_dir->write("b.mgi", patternBytes(400, 22));
        m_dir->write("short.mgi", patternBytes(100, 23));
        m_item = std::make_unique<ItemSession>();
        item().readNameList(defaultNameListPath());
        m_front = std::make_unique<FrontEnd>();
        m_edits = std::make_unique<EditSession>(item(), front().fields, front().lists);
        load("a.mgi");
        // The first Load is itself an undoable step. Tests undo past it to reach a session that
        // holds no file.
        QCOMPARE(edits().stepCount(), 1);
    }

    // Resets the session before the item and views it refers to, and removes the folder last.
    void cleanup()
    {
        m_edits.reset();
        m_front.reset();
        m_item.reset();
        m_dir.reset();
    }

    // Each change is "type Key text", "choose Key choice" or "close" (the
    // focus left the field).
    void typingInOneFieldIsOneStepUntilAnotherChanges_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("steps");
        // Step values go into an int column and are compared as ints.
        QTest::addColumn<int>("last"); // what the last change made of the history
        const auto step = [](EditSession::Step s) { return int(s); };
        // Three texts in the same box, one after another, grow a single step, and the last one
        // reports Longer.
        QTest::newRow("typing on in one box") << QStringList{"type MinDmg 1", "type MinDmg 12", "type MinDmg 123"} << 1
                                              << step(EditSession::Step::Longer);
        QTest::newRow("typing in two boxes")
            << QStringList{"type MinDmg 1", "type MaxDmg 2"} << 2 << step(EditSession::Step::New);
        QTest::newRow("back in the first box after the second")
            << QStringList{"type MinDmg 1", "type MaxDmg 2", "type MinDmg 12"} << 3 << step(EditSession::Step::New);
        // When the box is typed back to its text at the start of the row, the open typing step is
        // removed: no step is left and the result is Gone.
        QTest::newRow("typed back to where it began")
            << QStringList{"type MinDmg 1", "type MinDmg =MinDmg"} << 0 << step(EditSession::Step::Gone);
        // Only the MinDmg typing step goes away. The MaxDmg step made before it stays, so one step
        // remains.
        QTest::newRow("typed back after another box: that step stays")
            << QStringList{"type MaxDmg 2", "type MinDmg 1", "type MinDmg =MinDmg"} << 1
            << step(EditSession::Step::Gone);
        QTest::newRow("the focus left between")
            << QStringList{"type MinDmg 1", "close", "type MinDmg 12"} << 2 << step(EditSession::Step::New);
        // closeTyping ends the open step, so typing the original text back is a new step of its
        // own and is not a removal.
        QTest::newRow("typed back after the focus left is a step")
            << QStringList{"type MinDmg 1", "close", "type MinDmg =MinDmg"} << 2 << step(EditSession::Step::New);
        QTest::newRow("a list's text typed")
            << QStringList{"type Graphic 0", "type Graphic 0B"} << 1 << step(EditSession::Step::Longer);
        // A choice is a step of its own and closes the typing before it. Typing in the same box
        // afterwards therefore makes a third step.
        QTest::newRow("a choice ends the typing")
            << QStringList{"type MinDmg 1", "choose Quality 2", "type MinDmg 12"} << 3 << step(EditSession::Step::New);
        // Setting a choice to the value it already holds, or typing the text a box already holds,
        // makes no step at all.
        QTest::newRow("a choice as it was is no step")
            << QStringList{"choose Quality =Quality"} << 0 << step(EditSession::Step::None);
        QTest::newRow("typing what the box holds is no step")
            << QStringList{"type MinDmg =MinDmg"} << 0 << step(EditSession::Step::None);
    }

    // Plays a row's changes, then checks the history: undoing as many steps as were made returns
    // the fields to the start, redoing them returns to the end, and after that nothing is left to
    // redo.
    void typingInOneFieldIsOneStepUntilAnotherChanges()
    {
        QFETCH(QStringList, changes);
        QFETCH(int, steps);
        QFETCH(int, last);
        const SessionState start = now();
        const int before = edits().stepCount();
        EditSession::Step made = EditSession::Step::None;
        for (const QString &change : changes) {
            // Split on single spaces, so no text in a row may contain a space.
            const QStringList words = change.split(u' ');
            if (words[0] == u"close") {
                edits().closeTyping();
                continue;
            }
            const RecordField &field = fieldNamed(words[1]);
            // A field's id indexes the texts and choices arrays of a SessionState.
            const auto at = std::size_t(field.id);
            // "=Key": what the field held when the row began.
            const bool asBefore = words[2].startsWith(u'=');
            if (words[0] == u"type") {
                front().setText(field, asBefore ? start.texts[at] : words[2]);
                made = edits().typed(field);
            } else {
                front().fields.setChoice(field, asBefore ? start.choices[at] : words[2].toInt());
                // A choice is reported through changed(), with no field named. A text is reported
                // through typed(field).
                made = edits().changed();
            }
            // After every change the session's own view of the shown fields must agree with the
            // front end's.
            QVERIFY(edits().shown().sameFields(now()));
        }
        QCOMPARE(int(made), last);
        // Counted from before, because the Load in init is already one step.
        QCOMPARE(edits().stepCount() - before, steps);
        // Nothing was undone, so the step reached is the last one.
        QCOMPARE(edits().stepsDone(), edits().stepCount());

        const SessionState end = now();
        for (int i = 0; i < steps; ++i)
            undo();
        QVERIFY(now().sameFields(start));
        for (int i = 0; i < steps; ++i)
            redo();
        QVERIFY(now().sameFields(end));
        QVERIFY(!edits().redo());
    }

    // Typing Armor after an undo drops the undone MaxDmg step. That leaves three steps: the Load,
    // MinDmg and Armor. Undoing Armor then shows MinDmg still typed and MaxDmg unmarked.
    void aNewStepEndsTheStepsUndone()
    {
        type("MinDmg", "1");
        type("MaxDmg", "2");
        undo();
        QVERIFY(edits().canRedo());
        type("Armor", "3");
        QVERIFY(!edits().canRedo());
        QCOMPARE(edits().stepCount(), 3);
        undo();
        QCOMPARE(front().fields.text(fieldNamed("MinDmg")), QStringLiteral("1"));
        QVERIFY(!edits().isChanged(fieldNamed("MaxDmg")));
    }

    // Undone, a Load gives back the item before it and what that was
    // compared with; redone, its own.
    void anUndoneLoadComparesWithTheBaselineBeforeIt()
    {
        const ItemRecord a = item().itemData();
        type("MinDmg", "77");
        // A Load over unsaved typing is just another step. Against b's fresh baseline nothing is
        // marked and nothing is unsaved.
        load("b.mgi");
        const ItemRecord b = item().itemData();
        QCOMPARE(changedFields(), QStringList());
        QVERIFY(!edits().holdsUnsaved());

        // The first undo restores a's record and path, and the typed 77 again counts as changed
        // against a's baseline. The 77 is in the box and not in the record bytes, so no byte is
        // marked.
        undo();
        QCOMPARE(fileBytesOf(item().itemData()), fileBytesOf(a));
        QCOMPARE(item().path(), path("a.mgi"));
        QCOMPARE(front().fields.text(fieldNamed("MinDmg")), QStringLiteral("77"));
        QCOMPARE(changedFields(), QStringList{"MinDmg"});
        QCOMPARE(changedBytes(), QList<int>());
        // The second undo removes the typing. The third goes back before init's Load, and a fourth
        // has nothing to undo.
        undo();
        QCOMPARE(changedFields(), QStringList());
        QVERIFY(!edits().holdsUnsaved());
        // Back before the first Load: nothing held, nothing further back.
        undo();
        QCOMPARE(item().path(), QString());
        QVERIFY(!edits().undo());

        // The three redos replay the Load of a, the typing and the Load of b, in that order.
        redo();
        redo();
        redo();
        QCOMPARE(fileBytesOf(item().itemData()), fileBytesOf(b));
        QCOMPARE(item().path(), path("b.mgi"));
        QCOMPARE(changedFields(), QStringList());
        QVERIFY(!edits().holdsUnsaved());
    }

    void aFailedLoadKeepsPathRecordAndSteps()
    {
        const ItemRecord a = item().itemData();
        type("MinDmg", "5");
        const int steps = edits().stepCount();
        // short.mgi is shorter than a record, so the Load throws EditorError. Path, record, step
        // count and marks must all stay as they were before it.
        QVERIFY_THROWS_EXCEPTION(EditorError, load("short.mgi"));
        QCOMPARE(item().path(), path("a.mgi"));
        QCOMPARE(fileBytesOf(item().itemData()), fileBytesOf(a));
        QCOMPARE(edits().stepCount(), steps);
        QCOMPARE(changedFields(), QStringList{"MinDmg"});
        // Typing goes on in a step of its own.
        type("MinDmg", "56");
        QCOMPARE(edits().stepCount(), steps + 1);
    }

    void revertsComeBackToTheLastLoadOrSave()
    {
        const RecordField &minDmg = fieldNamed("MinDmg");
        const QString loaded = front().fields.text(minDmg);
        type("MinDmg", "9");
        ItemRecord record = item().itemData();
        // XOR with 0xFF flips every bit, so the byte is sure to differ whatever the pattern put
        // there. Offset 0 belongs to no field (see the rows of eachByteKnowsItsFieldAndPart), so
        // only a byte mark can show it.
        record[0] = fileByteOf(record[0]) ^ 0xFF;
        QCOMPARE(edits().changeRecord(record), EditSession::Step::New);
        QCOMPARE(changedFields(), QStringList{"MinDmg"});
        QCOMPARE(changedBytes(), QList<int>{0});
        QVERIFY(edits().holdsUnsaved());

        // A revert of one field is a new step that restores that field's loaded text. The byte
        // change at 0 belongs to no field and stays.
        QCOMPARE(edits().revert(minDmg), EditSession::Step::New);
        QCOMPARE(front().fields.text(minDmg), loaded);
        QCOMPARE(changedBytes(), QList<int>{0});
        const int steps = edits().stepCount();
        // Reverting a field that is already as loaded, or changing the record to what it holds,
        // makes no step.
        QCOMPARE(edits().revert(minDmg), EditSession::Step::None);
        QCOMPARE(edits().changeRecord(item().itemData()), EditSession::Step::None);
        QCOMPARE(edits().stepCount(), steps);

        QCOMPARE(edits().revertAll(), EditSession::Step::New);
        QVERIFY(!edits().holdsUnsaved());
        QCOMPARE(edits().revertAll(), EditSession::Step::None);
        // The first undo takes back revertAll, so byte 0 is marked again. The second takes back
        // the revert of MinDmg, so that field is marked again.
        undo();
        QCOMPARE(changedBytes(), QList<int>{0});
        undo();
        QCOMPARE(changedFields(), QStringList{"MinDmg"});
    }

    void eachKindOfChangeIsUnsavedUntilAllIsReverted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a text") << "text";
        QTest::newRow("a choice") << "choice";
        QTest::newRow("a byte alone") << "byte";
    }

    void eachKindOfChangeIsUnsavedUntilAllIsReverted()
    {
        QFETCH(QString, change);
        const SessionState loaded = now();
        const QByteArray loadedBytes = fileBytesOf(item().itemData());
        QVERIFY(!edits().holdsUnsaved());
        if (change == u"text") {
            type("MinDmg", "9");
        } else if (change == u"choice") {
            const RecordField &quality = fieldNamed("Quality");
            // Picks whichever of 0 and 1 the loaded Quality does not hold, so the choice surely
            // differs.
            front().fields.setChoice(quality, loaded.choices[std::size_t(quality.id)] == 0 ? 1 : 0);
            QCOMPARE(edits().changed(), EditSession::Step::New);
        } else {
            ItemRecord record = item().itemData();
            record[5] = fileByteOf(record[5]) ^ 0xFF;
            QCOMPARE(edits().changeRecord(record), EditSession::Step::New);
        }
        QVERIFY(edits().holdsUnsaved());

        QCOMPARE(edits().revertAll(), EditSession::Step::New);
        QVERIFY(!edits().holdsUnsaved());
        QVERIFY(now().sameFields(loaded));
        QCOMPARE(fileBytesOf(item().itemData()), loadedBytes);
    }

    // A Save adds no step, but it moves the baseline and the file path to the saved file.
    void aSaveIsNoStepAndMovesTheBaseline()
    {
        const RecordField &minDmg = fieldNamed("MinDmg");
        type("MinDmg", "9");
        const int steps = edits().stepCount();
        QCOMPARE(int(edits().save(path("saved.mgi")).result), int(SaveOutcome::Result::Saved));
        QCOMPARE(edits().stepCount(), steps);
        QCOMPARE(edits().filePath(), path("saved.mgi"));
        QVERIFY(!edits().holdsUnsaved());
        // Undoing the typing puts the loaded text back. Against the saved baseline, where MinDmg
        // is 9, that now counts as a change.
        undo();
        QVERIFY(edits().isChanged(minDmg));
        // Reverted to what the Save left, not to what the Load did.
        QCOMPARE(edits().revertAll(), EditSession::Step::New);
        QCOMPARE(front().fields.text(minDmg), QStringLiteral("9"));
    }

    // Kept edits come back as if just typed over their own file: its path,
    // the lists as a Load fills them, and the baseline they were made
    // against, whatever the session held before.
    void keptEditsComeBackOverTheirOwnBaseline_data()
    {
        QTest::addColumn<QString>("held"); // what the second session holds first
        QTest::newRow("nothing loaded") << "";
        QTest::newRow("another file") << "b.mgi";
        QTest::newRow("their own file") << "a.mgi";
    }

    void keptEditsComeBackOverTheirOwnBaseline()
    {
        QFETCH(QString, held);
        type("MinDmg", "44");
        ItemRecord record = item().itemData();
        record[3] = fileByteOf(record[3]) ^ 0xFF;
        edits().changeRecord(record);
        // Passed through keptStateBytes and keptStateFrom, so what is checked is the state as it
        // comes back from its byte form.
        const KeptState kept = keptStateFrom(keptStateBytes(edits().keptState()));
        QCOMPARE(kept.path, path("a.mgi"));
        QVERIFY(kept.listsFilled);
        QVERIFY(kept.fingerprint);
        QCOMPARE(kept.baseline, edits().baseline());

        const auto later = other();
        // An empty held means the second session loads nothing before the edits are brought back.
        if (!held.isEmpty())
            later->edits.load(path(held));
        QCOMPARE(later->edits.holdsFileOf(kept), held == u"a.mgi");
        const int steps = later->edits.stepCount();
        const BringBackOutcome outcome = later->edits.bringBack(kept);
        // Only a session that does not already hold a.mgi loads it first. That Load is a step of
        // its own, so two steps are added instead of one.
        QCOMPARE(outcome.loadedFirst, held != u"a.mgi");
        QCOMPARE(outcome.loadError, std::nullopt);
        QCOMPARE(later->edits.stepCount(), steps + (outcome.loadedFirst ? 2 : 1));

        QCOMPARE(later->edits.filePath(), path("a.mgi"));
        QCOMPARE(later->front.fields.text(fieldNamed("MinDmg")), QStringLiteral("44"));
        // The entries captured with true are the same in both sessions, and so are the shown
        // fields.
        QCOMPARE(later->edits.capture(true).entries, edits().capture(true).entries);
        QVERIFY(later->edits.shown().sameFields(edits().shown()));
        QStringList marked;
        for (const RecordField &field : recordFields())
            if (later->edits.isChanged(field))
                marked << field.name();
        QCOMPARE(marked, QStringList{"MinDmg"});
        QVERIFY(later->edits.isByteChanged(3));
        // a.mgi has not changed since the kept state was made, so the brought-back session sees
        // the file as it knows it.
        QVERIFY(later->edits.fileIsAsKnown());
        // Reverted, it is the file as loaded; undone, the file as it is on disk.
        QCOMPARE(later->edits.revertAll(), EditSession::Step::New);
        QVERIFY(!later->edits.holdsUnsaved());
        QCOMPARE(fileBytesOf(later->edits.record()), contentsOf(path("a.mgi")));
        // The first undo takes back revertAll and the second takes back the brought-back edits.
        // The file is still a.mgi with nothing unsaved, because the Load the edits were made
        // against is still in place.
        QVERIFY(later->edits.undo());
        QVERIFY(later->edits.undo());
        QCOMPARE(later->edits.filePath(), path("a.mgi"));
        QVERIFY(!later->edits.holdsUnsaved());
        if (outcome.loadedFirst) {
            QVERIFY(later->edits.undo());
            // A Load made first is undone last and returns to whatever the session held before, or
            // to no path at all.
            QCOMPARE(later->edits.filePath(), held.isEmpty() ? QString() : path(held));
        }
    }

    void keptEditsTellWhenTheirFileChangedSince()
    {
        type("MinDmg", "44");
        const KeptState kept = edits().keptState();
        QVERIFY(!EditSession::fileChangedSince(kept));
        // Two bytes at offset 240 are rewritten on disk after the kept state was made, so its
        // fingerprint no longer matches.
        m_dir->write("a.mgi", with(contentsOf(path("a.mgi")), 240, QByteArray(2, '\x11')));
        QVERIFY(EditSession::fileChangedSince(kept));
        // Brought back, a Save over the file still asks first.
        const auto later = other();
        later->edits.bringBack(kept);
        QVERIFY(!later->edits.fileIsAsKnown());
        QCOMPARE(int(later->edits.save(path("a.mgi")).result), int(SaveOutcome::Result::ChangedOnDisk));
        // With its path cleared, a kept state names no file, so it reports no change.
        KeptState none = kept;
        none.path.clear();
        QVERIFY(!EditSession::fileChangedSince(none));
    }

    // A Save over the file last loaded or saved writes nothing while that
    // file holds what this session has not seen: the caller is told what
    // differs, and overwrites only what it was shown.
    void aSaveOverAFileChangedOnDiskWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("onDisk"); // empty: removed
        QTest::addColumn<QString>("words");
        const QByteArray a = patternBytes(400, 21);
        QTest::newRow("a field") << with(a, 228, QByteArray("\xAE\x08\x00", 3)) << "Price 2222 (was ";
        // Three bytes at offset 10, which no field shows, are described by count.
        QTest::newRow("bytes no field shows") << with(a, 10, QByteArray(3, '\x5A')) << "3 bytes that no field shows";
        // The full record followed by four more bytes. Only those extra bytes are reported.
        QTest::newRow("bytes after the record") << a + QByteArray("tail") << "only the bytes after it";
        // Twelve bytes are too few to hold an item record.
        QTest::newRow("too short") << QByteArray(12, 'x') << "12 bytes: no item record";
        QTest::newRow("removed") << QByteArray() << "no longer there";
    }

    void aSaveOverAFileChangedOnDiskWritesNothing()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(QString, words);
        type("MaxDmg", "9");
        QVERIFY(edits().fileIsAsKnown());
        // An empty onDisk stands for the file being deleted instead of rewritten.
        if (onDisk.isEmpty())
            QVERIFY(QFile::remove(path("a.mgi")));
        else
            m_dir->write("a.mgi", onDisk);
        QVERIFY(!edits().fileIsAsKnown());
        QVERIFY2(edits().changeOnDisk()->inWords.contains(words), qPrintable(edits().changeOnDisk()->inWords));

        // The Save writes nothing. A rewritten file keeps the bytes put there, a removed one stays
        // absent, and the typed change is still unsaved.
        const SaveOutcome asked = edits().save(path("a.mgi"));
        QCOMPARE(int(asked.result), int(SaveOutcome::Result::ChangedOnDisk));
        QVERIFY2(asked.change.inWords.contains(words), qPrintable(asked.change.inWords));
        QCOMPARE(QFile::exists(path("a.mgi")), !onDisk.isEmpty());
        if (!onDisk.isEmpty())
            QCOMPARE(contentsOf(path("a.mgi")), onDisk);
        QVERIFY(edits().holdsUnsaved());

        // Changed again while the user was asked: asked again, still unwritten.
        m_dir->write("a.mgi", patternBytes(400, 30));
        // overwrite is given the change the user was shown. The disk has changed again since then,
        // so it reports a fresh change and writes nothing.
        const SaveOutcome again = edits().overwrite(path("a.mgi"), asked.change);
        QCOMPARE(int(again.result), int(SaveOutcome::Result::ChangedOnDisk));
        QCOMPARE(contentsOf(path("a.mgi")), patternBytes(400, 30));

        // Given the change that matches the disk, overwrite writes the record, and the MaxDmg byte
        // holds the typed 9.
        QCOMPARE(int(edits().overwrite(path("a.mgi"), again.change).result), int(SaveOutcome::Result::Saved));
        QCOMPARE(contentsOf(path("a.mgi")), fileBytesOf(edits().record()));
        QCOMPARE(quint8(contentsOf(path("a.mgi")).at(recordField(Field::MaxDmg).offset)), quint8(9));
        QVERIFY(!edits().holdsUnsaved());
        QVERIFY(edits().fileIsAsKnown());
        // The fingerprint is renewed: the next Save over it asks nothing.
        type("MaxDmg", "10");
        QCOMPARE(int(edits().save(path("a.mgi")).result), int(SaveOutcome::Result::Saved));
    }

    // Two sessions on one file: the second Save does not undo the first.
    void aSecondWriterIsToldWhatTheFirstChanged()
    {
        const auto first = other();
        first->edits.load(path("a.mgi"));
        // The other session sets Price to 2222 and saves a.mgi first, while this session still
        // holds a.mgi as it was when init loaded it.
        first->front.setText(fieldNamed("Price"), QStringLiteral("2222"));
        first->edits.typed(fieldNamed("Price"));
        QCOMPARE(int(first->edits.save(path("a.mgi")).result), int(SaveOutcome::Result::Saved));

        type("MinDmg", "9");
        const SaveOutcome outcome = edits().save(path("a.mgi"));
        QCOMPARE(int(outcome.result), int(SaveOutcome::Result::ChangedOnDisk));
        QVERIFY2(outcome.change.inWords.contains(u"Price 2222 (was "), qPrintable(outcome.change.inWords));
        // Price is read from offsets 228 and 229, low byte first. The file still holds the first
        // session's bytes.
        QCOMPARE(int(first->edits.record()[228]) | int(first->edits.record()[229]) << 8, 2222);
        QCOMPARE(contentsOf(path("a.mgi")), fileBytesOf(first->edits.record()));
    }

    // A Save to another file, or over the file as it was, asks nothing:
    // it writes as it always has.
    void aSaveElsewhereOrOverTheFileAsItWasWrites()
    {
        type("MinDmg", "9");
        // a.mgi is rewritten after this session saved it. The next Save goes to b.mgi, so it does
        // not ask.
        QCOMPARE(int(edits().save(path("a.mgi")).result), int(SaveOutcome::Result::Saved));
        m_dir->write("a.mgi", patternBytes(400, 31));
        type("MinDmg", "10");
        QCOMPARE(int(edits().save(path("b.mgi")).result), int(SaveOutcome::Result::Saved));
        QCOMPARE(edits().filePath(), path("b.mgi"));
        // Now b.mgi is the file last saved, and a.mgi any other file.
        QVERIFY(edits().fileIsAsKnown());
        // Only the file last loaded or saved is checked. a.mgi is now another file, so its change
        // on disk is not asked about and the Save overwrites it.
        QCOMPARE(int(edits().save(path("a.mgi")).result), int(SaveOutcome::Result::Saved));
        QCOMPARE(contentsOf(path("a.mgi")), fileBytesOf(edits().record()));
        // Over a file that was not there, and is not there still.
        QCOMPARE(int(edits().save(path("new.mgi")).result), int(SaveOutcome::Result::Saved));
    }

    // A file whose fingerprint cannot be kept (longer than any record file)
    // still loads its first 400 bytes, and a Save over it writes as ever.
    void aFileTooLongForAFingerprintIsSavedAsEver()
    {
        // 400 record bytes followed by RecordFile::longest more bytes, which is longer than any
        // record file.
        QByteArray longer = patternBytes(400, 21);
        longer.append(QByteArray(RecordFile::longest, 'x'));
        m_dir->write("long.mgi", longer);
        load("long.mgi");
        QCOMPARE(fileBytesOf(edits().record()), longer.left(400));
        // The file grows on disk after the Load, but with no fingerprint kept the session still
        // treats it as known.
        m_dir->write("long.mgi", longer + "more");
        QVERIFY(edits().fileIsAsKnown());
        type("MinDmg", "9");
        QCOMPARE(int(edits().save(path("long.mgi")).result), int(SaveOutcome::Result::Saved));
        // The Save writes only the record's bytes, so the file becomes exactly a record long.
        QCOMPARE(contentsOf(path("long.mgi")), fileBytesOf(edits().record()));
        // Now a record's length, it has a fingerprint again.
        m_dir->write("long.mgi", patternBytes(400, 32));
        QVERIFY(!edits().fileIsAsKnown());
    }

    // Loading again is a Load: a step, and an undo brings the edits back.
    void loadingAgainIsAStep()
    {
        type("MinDmg", "9");
        // The bytes written at 240 are shown in the Armor box as 50 once the file is loaded again.
        m_dir->write("a.mgi", with(patternBytes(400, 21), 240, QByteArray("\x32\x00", 2)));
        QVERIFY(!edits().fileIsAsKnown());
        const int steps = edits().stepCount();
        // loadAgain drops the typed MinDmg and matches the file as it is now. Undoing it brings
        // the typing back, still marked against the baseline before it.
        edits().loadAgain();
        QCOMPARE(edits().stepCount(), steps + 1);
        QCOMPARE(front().fields.text(fieldNamed("Armor")), QStringLiteral("50"));
        QVERIFY(edits().fileIsAsKnown());
        QVERIFY(!edits().holdsUnsaved());
        undo();
        QCOMPARE(front().fields.text(fieldNamed("MinDmg")), QStringLiteral("9"));
        QCOMPARE(changedFields(), QStringList{"MinDmg"});
    }

    // Over a blank state a view reads no Quality, as a window that has shown
    // nothing; a Quality no button shows is kept by a Save through it.
    void aStateViewKeepsAQualityNoButtonShows()
    {
        const SessionState blank;
        // A blank state holds -1 for Quality, meaning no choice read, but 0 for Identified.
        QCOMPARE(blank.choices[std::size_t(Field::Quality)], -1);
        QCOMPARE(blank.choices[std::size_t(Field::Identified)], 0);
        ItemRecord record = recordOf(patternBytes(400, 40));
        // Offset 88 is the Quality byte. 3 is a value the view reads as no choice (-1), and
        // StoreFields and SaveBytes must both leave it as it is.
        record[88] = 3;
        SessionState state;
        StateView view(state);
        ShowFields(record, view);
        QCOMPARE(view.choice(recordField(Field::Quality)), -1);
        ItemRecord stored = record;
        StoreFields(view, stored);
        QCOMPARE(int(stored[88]), 3);
        QCOMPARE(int(SaveBytes(state, record).bytes().at(88)), 3);
    }

    // A comparison is made against what a Save would write now, and names
    // each differing field with the other file's value in its kind's words.
    void aComparisonSaysWhatDiffersFromWhatASaveWouldWrite()
    {
        const RecordField &graphic = recordField(Field::Graphic);
        QByteArray zeros(400, '\0');
        // Every byte is zero except the Graphic byte.
        zeros[graphic.offset] = char(0x0B);
        m_dir->write("z.mgi", zeros);
        load("z.mgi");
        // Compares the named file with the bytes a Save of the currently shown fields over the
        // held record would write, passing the session along as well.
        const auto compare = [this](const QString &name) {
            return Comparison(path(name), item().nameList())
                .against(SaveBytes(edits().shown(), edits().record()), edits());
        };
        const Comparison::Summary same = compare("z.mgi");
        QCOMPARE(same.inWords, QStringLiteral("Compared with z.mgi: 0 bytes and 0 fields differ"));
        QVERIFY(std::all_of(same.theirs.begin(), same.theirs.end(), [](const auto &theirs) { return !theirs; }));

        // After this the two sides differ in two fields: MinDmg, where the other file holds 0 and
        // the box 9, and Graphic, 0x0B here against 0x0C there.
        type("MinDmg", "9");
        QByteArray other = zeros;
        other[graphic.offset] = char(0x0C);
        m_dir->write("other.mgi", other);
        const Comparison::Summary differing = compare("other.mgi");
        QCOMPARE(differing.inWords, QStringLiteral("Compared with other.mgi: 2 bytes and 2 fields differ"));
        QCOMPARE(differing.theirs[std::size_t(Field::MinDmg)], QStringLiteral("0"));
        // A code as the entry of its list that begins with it.
        const QString theirs = differing.theirs[std::size_t(Field::Graphic)].value_or(QString());
        // The other file's Graphic value is given as the list entry that starts with its two-digit
        // code.
        QVERIFY2(theirs.startsWith(u"0C") && edits().entriesOf(graphic).contains(theirs), qPrintable(theirs));
        // Building a Comparison against a file shorter than a record throws.
        QVERIFY_THROWS_EXCEPTION(EditorError, Comparison(path("short.mgi"), item().nameList()));
    }

    // What the session says a Save would write, against what it writes.
    void theBytesASaveWouldWriteAreTheBytesItWrites_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("a number") << "MinDmg"
                                  << "300";
        // A value too large for Price's bytes.
        QTest::newRow("a number past its bytes") << "Price"
                                                 << "99999999";
        QTest::newRow("a negative number") << "PlusStrength"
                                           << "-3";
        QTest::newRow("64ths, shown whole") << "PlusMana"
                                            << "12";
        QTest::newRow("a short name") << "ItemName"
                                      << "Axe";
        QTest::newRow("an empty name") << "UnidName"
                                       << "";
        QTest::newRow("a code typed as its digits") << "Graphic"
                                                    << "0B";
        // List text that is not a code.
        QTest::newRow("a list's text that is no code") << "Graphic"
                                                       << "dagger";
        QTest::newRow("a box with no integer") << "MinDmg"
                                               << "12a";
        QTest::newRow("an empty number box") << "Armor"
                                             << "";
    }

    void theBytesASaveWouldWriteAreTheBytesItWrites()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        const RecordField &field = fieldNamed(key);
        const ItemRecord held = item().itemData();
        type(key, text);
        // Another box, after it in the order of a Save, still shows as stored.
        type("Strength", "7");
        // Built before the Save, so what it would write can be compared with what the Save
        // actually writes.
        const SaveBytes bytes(edits().shown(), item().itemData());

        const QByteArray before = contentsOf(path("a.mgi"));
        const SaveOutcome outcome = edits().save(path("a.mgi"));
        std::optional<QString> stop;
        if (outcome.result == SaveOutcome::Result::NotStorable) {
            // The SaveBytes message is the Save's message with a closing period added.
            stop = outcome.message + u'.';
            QCOMPARE(outcome.field, &field);
            QCOMPARE(contentsOf(path("a.mgi")), before);
            QVERIFY(edits().holdsUnsaved());
        } else {
            QCOMPARE(int(outcome.result), int(SaveOutcome::Result::Saved));
        }
        for (const RecordField &other : recordFields())
            if (&other != &field)
                QCOMPARE(bytes.notStorable(other), std::nullopt);
        QCOMPARE(bytes.notStorable(field), stop);
        if (!stop) {
            QCOMPARE(bytes.bytes(), contentsOf(path("a.mgi")));
            return;
        }
        const QByteArray heldBytes = fileBytesOf(held);
        // When the Save refuses, the refused field's bytes in SaveBytes stay as the record held
        // them.
        QCOMPARE(bytes.bytes().mid(field.offset, field.width()), heldBytes.mid(field.offset, field.width()));
        QCOMPARE(quint8(bytes.bytes().at(380)), quint8(7));
    }

    void eachByteKnowsItsFieldAndPart_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("field"); // empty: none
        QTest::addColumn<int>("part");
        const int field = int(SaveBytes::Part::Field);
        const int fraction = int(SaveBytes::Part::Fraction);
        const int carried = int(SaveBytes::Part::Carried);
        QTest::newRow("a byte no field holds") << 0 << "" << carried;
        QTest::newRow("a number's first byte") << 232 << "MinDmg" << field;
        QTest::newRow("a number's last byte") << 233 << "MinDmg" << field;
        QTest::newRow("after a number's bytes") << 234 << "" << carried;
        QTest::newRow("a name's letter") << 155 << "ItemName" << field;
        QTest::newRow("a name's closing zero") << 156 << "ItemName" << field;
        // Bytes after the name's closing zero are kept from the record and are not written from
        // the box.
        QTest::newRow("after a name's closing zero") << 157 << "ItemName" << carried;
        QTest::newRow("a name's last byte") << 216 << "ItemName" << carried;
        // PlusMana's fraction in 64ths is at 312 and its whole part at 313.
        QTest::newRow("64ths, the fraction's byte") << 312 << "PlusMana" << fraction;
        QTest::newRow("64ths, the whole's byte") << 313 << "PlusMana" << field;
        QTest::newRow("a code") << 220 << "Graphic" << field;
        QTest::newRow("the last field") << 388 << "Byte388" << field;
    }

    void eachByteKnowsItsFieldAndPart()
    {
        QFETCH(int, offset);
        QFETCH(QString, field);
        QFETCH(int, part);
        // Typing Axe puts its three letters at 153 to 155 and the closing zero at 156, which fixes
        // where the name's written span ends.
        type("ItemName", "Axe");
        const SaveBytes bytes(edits().shown(), item().itemData());
        const RecordField *owner = bytes.fieldAt(offset);
        QCOMPARE(owner ? owner->name() : QString(), field);
        QCOMPARE(int(bytes.partAt(offset)), part);
        if (owner) {
            const auto [first, last] = bytes.spanOf(*owner);
            QCOMPARE(first, owner->offset);
            // Bytes up to last are written from the field. Carried bytes lie past last, as offset
            // 216 does for ItemName.
            QCOMPARE(offset <= last, part != int(SaveBytes::Part::Carried));
        }
    }

    void valuesAreSaidAsTheFieldsShowThem_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("value");
        QTest::newRow("quality 1") << "Quality" << 1 << "magic";
        // 7 is past the last Quality choice, and 2 is a flag byte that is neither checked nor
        // unchecked.
        QTest::newRow("quality past the choices") << "Quality" << 7 << "no choice";
        QTest::newRow("checked") << "Identified" << 1 << "checked";
        QTest::newRow("neither checked nor not") << "Identified" << 2 << "neither";
        QTest::newRow("a one-byte number") << "Strength" << 200 << "200";
        QTest::newRow("a code as two digits") << "Graphic" << 0x0B << "0B";
    }

    void valuesAreSaidAsTheFieldsShowThem()
    {
        QFETCH(QString, key);
        QFETCH(int, byte);
        QFETCH(QString, value);
        const RecordField &field = fieldNamed(key);
        // Zero-filled except the byte under test at the field's offset.
        ItemRecord record{};
        record[std::size_t(field.offset)] = byte;
        QCOMPARE(SaveBytes::valueIn(field, record), value);
        // Shown by a front end, a record's field says the same.
        SessionState state;
        StateView shown(state);
        ShowFields(record, shown);
        // A flag that is neither leaves the box as it was.
        if (!field.isCoded() && value != u"neither")
            QCOMPARE(SaveBytes::shownValue(field, state), value);
    }
};

// Runs on a QCoreApplication with no GUI, since the session works here without widgets.
QTEST_GUILESS_MAIN(EditSessionTest)
#include "tst_editsession.moc"
