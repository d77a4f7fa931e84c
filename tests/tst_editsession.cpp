// The editing session without any widget: what a front end tells it and what
// it answers, over a front end of plain fields and lists. The steps and the
// merging of typing, a Load undone with the baseline before it, what is
// changed and its revert, and the bytes a Save would write against the bytes
// a Save does write.

#include "base/EditorError.h"
#include "record/KindDescriptors.h"
#include "session/EditSession.h"
#include "session/ItemSession.h"
#include "session/SaveBytes.h"
#include "tests/support/FakeCodedListView.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/TempWorkingDir.h"

#include <QTest>

#include <memory>

namespace {

bool isChoice(const RecordField &field)
{
    return field.kind == FieldKind::Quality || field.kind == FieldKind::Flag;
}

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

    SessionState now() const
    {
        SessionState state;
        for (const RecordField &field : recordFields()) {
            const auto at = std::size_t(field.id);
            if (isChoice(field))
                state.choices[at] = fields.choice(field);
            else if (field.kind == FieldKind::Code)
                state.texts[at] = lists.text(field);
            else
                state.texts[at] = fields.text(field);
        }
        return state;
    }

    std::array<QStringList, fieldCount> entries() const
    {
        std::array<QStringList, fieldCount> entries;
        for (const RecordField &field : recordFields())
            entries[std::size_t(field.id)] = lists.boxes.value(field.name()).entries;
        return entries;
    }

    void show(const SessionState &state)
    {
        for (const RecordField &field : recordFields()) {
            const auto at = std::size_t(field.id);
            if (isChoice(field)) {
                fields.setChoice(field, state.choices[at]);
            } else if (field.kind == FieldKind::Code) {
                if (state.withItem)
                    lists.setEntries(field, state.entries[at]);
                lists.setText(field, state.texts[at]);
            } else {
                fields.setText(field, state.texts[at]);
            }
        }
    }

    void setText(const RecordField &field, const QString &text)
    {
        if (field.kind == FieldKind::Code)
            lists.setText(field, text);
        else
            fields.setText(field, text);
    }
};

} // namespace

class EditSessionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    std::unique_ptr<ItemSession> m_item;
    std::unique_ptr<FrontEnd> m_front;
    std::unique_ptr<EditSession> m_edits;

    ItemSession &item() { return *m_item; }
    FrontEnd &front() { return *m_front; }
    EditSession &edits() { return *m_edits; }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // A Load as the window makes one: a step only once it all went well.
    void load(const QString &name)
    {
        const SessionState before = edits().withItem(front().entries());
        try {
            item().readItem(path(name));
            item().showItem(front().fields, front().lists);
        } catch (const EditorError &) {
            edits().failed(front().now());
            throw;
        }
        SessionState now = front().now();
        now.entries = front().entries();
        edits().loaded(before, now);
    }

    void type(const QString &key, const QString &text)
    {
        const RecordField &field = fieldNamed(key);
        front().setText(field, text);
        edits().typed(field, front().now());
    }

    // The front end follows the state the session moved to.
    void follow()
    {
        front().show(edits().entered());
        edits().showing(front().now());
    }
    void undo()
    {
        QVERIFY(edits().undo());
        follow();
    }
    void redo()
    {
        QVERIFY(edits().redo());
        follow();
    }

    QList<int> changedBytes() const
    {
        QList<int> offsets;
        for (int offset = 0; offset < itemRecordSize; ++offset)
            if (m_edits->isByteChanged(offset))
                offsets << offset;
        return offsets;
    }

    QStringList changedFields() const
    {
        QStringList keys;
        for (const RecordField &field : recordFields())
            if (m_edits->isChanged(field))
                keys << field.name();
        return keys;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        m_dir->write("a.mgi", patternBytes(400, 21));
        m_dir->write("b.mgi", patternBytes(400, 22));
        m_dir->write("short.mgi", patternBytes(100, 23));
        m_item = std::make_unique<ItemSession>();
        item().readNameList(defaultNameListPath());
        m_front = std::make_unique<FrontEnd>();
        m_edits = std::make_unique<EditSession>(item(), front().now());
        load("a.mgi");
        QCOMPARE(edits().stepCount(), 1);
    }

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
        QTest::addColumn<int>("last"); // what the last change made of the history
        const auto step = [](EditSession::Step s) { return int(s); };
        QTest::newRow("typing on in one box") << QStringList{"type MinDmg 1", "type MinDmg 12", "type MinDmg 123"}
                                              << 1 << step(EditSession::Step::Longer);
        QTest::newRow("typing in two boxes") << QStringList{"type MinDmg 1", "type MaxDmg 2"} << 2
                                             << step(EditSession::Step::New);
        QTest::newRow("back in the first box after the second")
            << QStringList{"type MinDmg 1", "type MaxDmg 2", "type MinDmg 12"} << 3 << step(EditSession::Step::New);
        QTest::newRow("typed back to where it began") << QStringList{"type MinDmg 1", "type MinDmg =MinDmg"} << 0
                                                      << step(EditSession::Step::Gone);
        QTest::newRow("typed back after another box: that step stays")
            << QStringList{"type MaxDmg 2", "type MinDmg 1", "type MinDmg =MinDmg"} << 1
            << step(EditSession::Step::Gone);
        QTest::newRow("the focus left between") << QStringList{"type MinDmg 1", "close", "type MinDmg 12"} << 2
                                                << step(EditSession::Step::New);
        QTest::newRow("typed back after the focus left is a step")
            << QStringList{"type MinDmg 1", "close", "type MinDmg =MinDmg"} << 2 << step(EditSession::Step::New);
        QTest::newRow("a list's text typed") << QStringList{"type Graphic 0", "type Graphic 0B"} << 1
                                             << step(EditSession::Step::Longer);
        QTest::newRow("a choice ends the typing")
            << QStringList{"type MinDmg 1", "choose Quality 2", "type MinDmg 12"} << 3 << step(EditSession::Step::New);
        QTest::newRow("a choice as it was is no step") << QStringList{"choose Quality =Quality"} << 0
                                                       << step(EditSession::Step::None);
        QTest::newRow("typing what the box holds is no step") << QStringList{"type MinDmg =MinDmg"} << 0
                                                              << step(EditSession::Step::None);
    }

    void typingInOneFieldIsOneStepUntilAnotherChanges()
    {
        QFETCH(QStringList, changes);
        QFETCH(int, steps);
        QFETCH(int, last);
        const SessionState start = front().now();
        const int before = edits().stepCount();
        EditSession::Step made = EditSession::Step::None;
        for (const QString &change : changes) {
            const QStringList words = change.split(u' ');
            if (words[0] == u"close") {
                edits().closeTyping();
                continue;
            }
            const RecordField &field = fieldNamed(words[1]);
            const auto at = std::size_t(field.id);
            // "=Key": what the field held when the row began.
            const bool asBefore = words[2].startsWith(u'=');
            if (words[0] == u"type") {
                front().setText(field, asBefore ? start.texts[at] : words[2]);
                made = edits().typed(field, front().now());
            } else {
                front().fields.setChoice(field, asBefore ? start.choices[at] : words[2].toInt());
                made = edits().changed(front().now());
            }
            QVERIFY(edits().shown().sameFields(front().now()));
        }
        QCOMPARE(int(made), last);
        QCOMPARE(edits().stepCount() - before, steps);
        QCOMPARE(edits().stepsDone(), edits().stepCount());

        const SessionState end = front().now();
        for (int i = 0; i < steps; ++i)
            undo();
        QVERIFY(front().now().sameFields(start));
        for (int i = 0; i < steps; ++i)
            redo();
        QVERIFY(front().now().sameFields(end));
        QVERIFY(!edits().redo());
    }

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
        load("b.mgi");
        const ItemRecord b = item().itemData();
        QCOMPARE(changedFields(), QStringList());
        QVERIFY(!edits().holdsUnsaved());

        undo();
        QCOMPARE(fileBytesOf(item().itemData()), fileBytesOf(a));
        QCOMPARE(item().path(), path("a.mgi"));
        QCOMPARE(front().fields.text(fieldNamed("MinDmg")), QStringLiteral("77"));
        QCOMPARE(changedFields(), QStringList{"MinDmg"});
        QCOMPARE(changedBytes(), QList<int>());
        undo();
        QCOMPARE(changedFields(), QStringList());
        QVERIFY(!edits().holdsUnsaved());
        // Back before the first Load: nothing held, nothing further back.
        undo();
        QCOMPARE(item().path(), QString());
        QVERIFY(!edits().undo());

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
        record[0] = fileByteOf(record[0]) ^ 0xFF;
        QCOMPARE(edits().changeRecord(record), EditSession::Step::New);
        follow();
        QCOMPARE(changedFields(), QStringList{"MinDmg"});
        QCOMPARE(changedBytes(), QList<int>{0});
        QVERIFY(edits().holdsUnsaved());

        QCOMPARE(edits().revert(minDmg), EditSession::Step::New);
        follow();
        QCOMPARE(front().fields.text(minDmg), loaded);
        QCOMPARE(changedBytes(), QList<int>{0});
        const int steps = edits().stepCount();
        QCOMPARE(edits().revert(minDmg), EditSession::Step::None);
        QCOMPARE(edits().changeRecord(item().itemData()), EditSession::Step::None);
        QCOMPARE(edits().stepCount(), steps);

        QCOMPARE(edits().revertAll(), EditSession::Step::New);
        follow();
        QVERIFY(!edits().holdsUnsaved());
        QCOMPARE(edits().revertAll(), EditSession::Step::None);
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
        const SessionState loaded = front().now();
        const QByteArray loadedBytes = fileBytesOf(item().itemData());
        QVERIFY(!edits().holdsUnsaved());
        if (change == u"text") {
            type("MinDmg", "9");
        } else if (change == u"choice") {
            const RecordField &quality = fieldNamed("Quality");
            front().fields.setChoice(quality, loaded.choices[std::size_t(quality.id)] == 0 ? 1 : 0);
            QCOMPARE(edits().changed(front().now()), EditSession::Step::New);
        } else {
            ItemRecord record = item().itemData();
            record[5] = fileByteOf(record[5]) ^ 0xFF;
            QCOMPARE(edits().changeRecord(record), EditSession::Step::New);
            follow();
        }
        QVERIFY(edits().holdsUnsaved());

        QCOMPARE(edits().revertAll(), EditSession::Step::New);
        follow();
        QVERIFY(!edits().holdsUnsaved());
        QVERIFY(front().now().sameFields(loaded));
        QCOMPARE(fileBytesOf(item().itemData()), loadedBytes);
    }

    void aSaveIsNoStepAndMovesTheBaseline()
    {
        const RecordField &minDmg = fieldNamed("MinDmg");
        type("MinDmg", "9");
        const int steps = edits().stepCount();
        item().storeItem(front().fields, front().lists);
        item().writeItem(path("saved.mgi"));
        edits().saved(front().now());
        QCOMPARE(edits().stepCount(), steps);
        QVERIFY(!edits().holdsUnsaved());
        undo();
        QVERIFY(edits().isChanged(minDmg));
        // Reverted to what the Save left, not to what the Load did.
        QCOMPARE(edits().revertAll(), EditSession::Step::New);
        follow();
        QCOMPARE(front().fields.text(minDmg), QStringLiteral("9"));
    }

    void broughtBackEditsAreOneStep()
    {
        // Its lists filled from the name list, as a Load fills them.
        SessionState after = edits().withItem({});
        StateView lists(after);
        fillCodedLists(item().nameList(), item().markers(), lists);
        QCOMPARE(after.entries, front().entries());
        after.texts[std::size_t(Field::MinDmg)] = QStringLiteral("44");
        after.record = recordFromBytes(patternBytes(400, 24));
        after.path = path("kept.mgi");
        QCOMPARE(edits().bringBack(edits().withItem(front().entries()), after), EditSession::Step::New);
        follow();
        QCOMPARE(front().fields.text(fieldNamed("MinDmg")), QStringLiteral("44"));
        QCOMPARE(item().path(), path("kept.mgi"));
        QVERIFY(edits().holdsUnsaved());
        undo();
        QCOMPARE(item().path(), path("a.mgi"));
        QVERIFY(!edits().holdsUnsaved());
    }

    // What the session says a Save would write, against what it writes.
    void theBytesASaveWouldWriteAreTheBytesItWrites_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("a number") << "MinDmg" << "300";
        QTest::newRow("a number past its bytes") << "Price" << "99999999";
        QTest::newRow("a negative number") << "PlusStrength" << "-3";
        QTest::newRow("64ths, shown whole") << "PlusMana" << "12";
        QTest::newRow("a short name") << "ItemName" << "Axe";
        QTest::newRow("an empty name") << "UnidName" << "";
        QTest::newRow("a code typed as its digits") << "Graphic" << "0B";
        QTest::newRow("a list's text that is no code") << "Graphic" << "dagger";
        QTest::newRow("a box with no integer") << "MinDmg" << "12a";
        QTest::newRow("an empty number box") << "Armor" << "";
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
        const SaveBytes bytes(edits().shown(), item().itemData());

        std::optional<QString> stop;
        try {
            item().storeItem(front().fields, front().lists);
            item().writeItem(path("saved.mgi"));
        } catch (const EditorError &error) {
            stop = error.message() + u'.';
        }
        for (const RecordField &other : recordFields())
            if (&other != &field)
                QCOMPARE(bytes.notStorable(other), std::nullopt);
        QCOMPARE(bytes.notStorable(field), stop);
        if (!stop) {
            QCOMPARE(bytes.bytes(), contentsOf(path("saved.mgi")));
            return;
        }
        const QByteArray heldBytes = fileBytesOf(held);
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
        QTest::newRow("after a name's closing zero") << 157 << "ItemName" << carried;
        QTest::newRow("a name's last byte") << 216 << "ItemName" << carried;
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
        type("ItemName", "Axe");
        const SaveBytes bytes(edits().shown(), item().itemData());
        const RecordField *owner = bytes.fieldAt(offset);
        QCOMPARE(owner ? owner->name() : QString(), field);
        QCOMPARE(int(bytes.partAt(offset)), part);
        if (owner) {
            const auto [first, last] = bytes.spanOf(*owner);
            QCOMPARE(first, owner->offset);
            QCOMPARE(offset <= last, part != int(SaveBytes::Part::Carried));
        }
    }

    void valuesAreSaidAsTheFieldsShowThem_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("value");
        QTest::newRow("quality 1") << "Quality" << 1 << "magic";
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
        ItemRecord record{};
        record[std::size_t(field.offset)] = byte;
        QCOMPARE(SaveBytes::valueIn(field, record), value);
        // Shown by a front end, a record's field says the same.
        SessionState state;
        state.choices[std::size_t(Field::Quality)] = -1; // as a fresh front end
        StateView shown(state);
        ShowFields(record, shown);
        // A flag that is neither leaves the box as it was.
        if (field.kind != FieldKind::Code && value != u"neither")
            QCOMPARE(SaveBytes::shownValue(field, state), value);
    }
};

QTEST_GUILESS_MAIN(EditSessionTest)
#include "tst_editsession.moc"
