// The Bytes window, through the real windows: what it shows against what a
// Save then writes, the bad box, editing the carried bytes in the window's
// history, focus and selection both ways, and the comparison with a file.

#include "base/EditorError.h"
#include "record/ItemRecord.h"
#include "tests/support/CommandDriver.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/BytesModel.h"
#include "ui/BytesWindow.h"
#include "ui/EditHistory.h"
#include "ui/ItemFileDialog.h"
#include "ui/Unit1.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Edit = std::function<void(TForm1 &)>;

// Brings a window to the front for keys sent next: queued events run first, so a window just shown
// or moved is ready to take activation. A window that never becomes active only raises a warning,
// and the test goes on to fail at its own checks.
void activate(QWidget *window)
{
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the window did not become active");
}

// Focus comes first, so the keys reach the box. Selecting everything makes the typed text replace
// the old contents, so a box holding "300" that is typed "12x" ends up holding "12x", not
// "30012x".
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// setCurrentIndex alone does not raise activated(), the signal Qt sends for a user's choice.
// Emitting it by hand makes the step look like a pick the user made.
void takeEntry(QComboBox *list, int entry)
{
    list->setCurrentIndex(entry);
    emit list->activated(entry);
}

// Both names come out the same way in every row that uses them: 128 'N' bytes handed to with() at
// offset 89, and no zero among them.
QByteArray named(QByteArray bytes)
{
    // Both names filled to the last byte of their fields, with no zero.
    return with(std::move(bytes), 89, QByteArray(128, 'N'));
}

// Turns each selected cell back into its record offset. The offsets are sorted because
// selectedIndexes() gives no set order, and the callers compare the result with the ascending list
// that range() builds.
QList<int> selectedOffsets(const BytesWindow &bytes)
{
    QList<int> offsets;
    for (const QModelIndex &index : bytes.view()->selectionModel()->selectedIndexes())
        offsets << BytesModel::offsetOf(index);
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

// Inclusive at both ends, so range(232, 233) gives {232, 233} and range(220, 220) gives {220}.
// When first is greater than last, the list is empty.
QList<int> range(int first, int last)
{
    QList<int> offsets;
    for (int i = first; i <= last; ++i)
        offsets << i;
    return offsets;
}

// The entries of the context menu that the event opens, each read as
// "text|enabled"; the entry named `trigger` is chosen, when given.
QStringList menuEntries(const std::function<void()> &open, const QString &trigger = {})
{
    QStringList entries;
    // The single shot runs once an event loop turns, which is inside the loop of the menu that
    // open() shows, so activePopupWidget() is that menu at this point. When no popup is open,
    // nothing is read and the list stays empty.
    QTimer::singleShot(0, [&entries, trigger] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *entry : menu->actions()) {
            if (entry->isSeparator())
                continue;
            // Each entry reads like "Undo|1" or "Redo|0". Separators are skipped so that they add
            // no empty entries.
            entries << entry->text() + u'|' + (entry->isEnabled() ? u'1' : u'0');
            if (entry->text() == trigger)
                chosen = entry;
        }
        // The menu is closed before the chosen action fires, so the action runs with no popup
        // open.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    open();
    return entries;
}

void rightClick(QWidget *widget, QPoint at)
{
    // Delivers the context menu event that a right click raises, at the local point and at the
    // same point mapped to the screen. It goes straight to the widget without a mouse press.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// Whether the control stands whole in the visible part of its window's
// scrolling surface.
bool inSight(const QWidget *control)
{
    // Requires the control's top-level window to hold a QScrollArea named ScrollBox. The control's
    // corner is carried through screen coordinates into the viewport's own, so a control cut off
    // on any side counts as out of sight.
    const auto *scroller = control->window()->findChild<QScrollArea *>(QStringLiteral("ScrollBox"));
    const QWidget *viewport = scroller->viewport();
    const QRect at(viewport->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))), control->size());
    return viewport->rect().contains(at);
}

} // namespace

// Every test function starts from a fresh temporary working folder and a fresh main window, made
// in init() and dropped in cleanup(). The Bytes window itself is a child of the main window, found
// by its object name.
class BytesWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    // Reset before m_dir in cleanup(), so the window is gone before its working folder is removed.
    std::unique_ptr<TForm1> m_form;
    // One counter names both loaded and saved files, so no name comes back within a test. A load
    // followed by a save writes in1.mgi and then saved2.mgi.
    int m_saves = 0;

    TForm1 &form() { return *m_form; }
    const MainControls &ui() { return form().mainControls(); }

    // Works through the F2 key on the active main window, as a user would. Later calls find the
    // same window again. qFatal ends the whole run, because no reference could be returned.
    BytesWindow &openBytes()
    {
        activate(&form());
        QTest::keyClick(&form(), Qt::Key_F2);
        auto *bytes = form().findChild<BytesWindow *>(QStringLiteral("BytesWindow"));
        if (!bytes)
            qFatal("F2 opened no Bytes window");
        return *bytes;
    }

    // Writes the bytes under a new name in the working folder and loads that file through the main
    // window. The path is returned for tests that need it.
    QString load(const QByteArray &bytes)
    {
        const QString name = QStringLiteral("in%1.mgi").arg(++m_saves);
        m_dir->write(name, bytes);
        form().loadItem(m_dir->filePath(name));
        return m_dir->filePath(name);
    }

    // The Save goes through the file dialog, which takes activation, so the main window is made
    // active before and after it. When an ErrorBoxSeen is passed in, the error box a failing Save
    // shows is recorded there. What comes back is whatever the named file holds afterwards.
    QByteArray savedBytes(ErrorBoxSeen *error = nullptr)
    {
        const QString name = m_dir->filePath(QStringLiteral("saved%1.mgi").arg(++m_saves));
        activate(&form());
        saveThroughDialog(form(), name, error);
        activate(&form());
        return ::contentsOf(name);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        // The name list goes into the working folder as Data.txt before the main window is made.
        m_dir->write("Data.txt", ::contentsOf(defaultNameListPath()));
        m_form = std::make_unique<TForm1>();
        form().show();
        // A failure here fails the test function about to run, before any of its steps.
        QVERIFY(QTest::qWaitForWindowActive(&form()));
    }

    void cleanup()
    {
        // The window goes first, and the temporary folder after it.
        m_form.reset();
        m_dir.reset();
    }

    // The record is 400 bytes shown as 25 rows of 16. The row header gives the row's first offset
    // in hex: row 5 starts at 5 × 16 = 80, shown as "0050". The column after the 16 byte columns
    // holds a 16-character text for its row.
    void opensOnceWithF2()
    {
        QVERIFY(!form().findChild<BytesWindow *>());
        // No Bytes window exists before this call, so the action is looked up only after the
        // history has been made.
        form().history(); // the key comes with the history, at the first input
        auto *action = form().findChild<QAction *>(QStringLiteral("BytesAction"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Bytes\u2026"));
        QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F2));
        BytesWindow &first = openBytes();
        QVERIFY(first.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&first));
        // Hidden, not closed, so the next F2 must show the same object again rather than make a
        // second one.
        first.hide();
        BytesWindow &again = openBytes();
        QCOMPARE(&again, &first);
        QVERIFY(again.isVisible());
        QCOMPARE(form().findChildren<BytesWindow *>().size(), 1);
        QCOMPARE(again.view()->model()->rowCount(), 25);

        // The window's background menu offers both, with their keys.
        QWidget *surface = form().findChild<QWidget *>(QStringLiteral("Surface"));
        // Same single-shot way of reading the menu as menuEntries(), but each entry is read as its
        // text and its shortcut. An entry with no key reads as "Compare with…|".
        QStringList entries;
        QTimer::singleShot(0, this, [&entries] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (const QAction *entry : menu->actions())
                    entries << entry->text() + u'|' + entry->shortcut().toString();
                menu->close();
            }
        });
        // The surface's own signal is emitted, opening the menu without any mouse event.
        emit surface->customContextMenuRequested(QPoint(5, 5));
        QVERIFY2(entries.contains(QStringLiteral("Bytes\u2026|F2")), qPrintable(entries.join(u',')));
        QVERIFY2(entries.contains(QStringLiteral("Compare with\u2026|")), qPrintable(entries.join(u',')));
        QCOMPARE(again.view()->model()->index(5, 16).data().toString().size(), 16);
        QCOMPARE(again.view()->model()->headerData(5, Qt::Vertical).toString(), QStringLiteral("0050"));
    }

    // Each row pairs a record with an edit made in the main window. The edit "none" leaves the
    // record as loaded, so those rows check only a load followed by a Save.
    void shownBytesAreWhatSaveWrites_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<Edit>("edit");
        const Edit none = [](TForm1 &) {};
        const QByteArray random = patternBytes(400, 21);
        // A copy of the random record with new values at 312 and 316, for the "fraction bits" row
        // and for "64ths typed".
        QByteArray fractions = random;
        fractions[312] = char(0x3F);
        fractions[316] = char(0x7F);
        QTest::newRow("all 0") << QByteArray(400, '\0') << none;
        QTest::newRow("all 255") << QByteArray(400, char(255)) << none;
        QTest::newRow("random") << random << none;
        QTest::newRow("fraction bits") << fractions << none;
        // The three "absorbed" rows differ only in the four bytes at 324, so any difference in the
        // result comes from those bytes.
        QTest::newRow("absorbed none") << with(random, 324, QByteArray("\0\0\0\0", 4)) << none;
        QTest::newRow("absorbed 5") << with(random, 324, QByteArray("\xFA\xFF\xFF\xFF", 4)) << none;
        QTest::newRow("absorbed odd form") << with(random, 324, QByteArray("\xFA\xFF\x00\x07", 4)) << none;
        QTest::newRow("names without zero") << named(random) << none;
        QTest::newRow("box typed") << random << Edit([](TForm1 &form) { typeInto(form.mainControls().Edit9, "1234"); });
        QTest::newRow("name typed") << named(random)
                                    << Edit([](TForm1 &form) { typeInto(form.mainControls().Edit24, "Short"); });
        QTest::newRow("64ths typed") << fractions
                                     << Edit([](TForm1 &form) { typeInto(form.mainControls().Edit19, "777"); });
        QTest::newRow("absorbed typed") << random
                                        << Edit([](TForm1 &form) { typeInto(form.mainControls().Edit32, "00"); });
        QTest::newRow("list entry") << random
                                    << Edit([](TForm1 &form) { takeEntry(form.mainControls().ComboBox2, 3); });
        QTest::newRow("list typed") << random << Edit([](TForm1 &form) {
            typeInto(form.mainControls().ComboBox3->lineEdit(), "0B");
        });
        QTest::newRow("quality button") << QByteArray(400, char(255))
                                        << Edit([](TForm1 &form) { form.mainControls().RadioButton3->click(); });
        QTest::newRow("check box") << random << Edit([](TForm1 &form) { form.mainControls().CheckBox1->click(); });
    }

    void shownBytesAreWhatSaveWrites()
    {
        QFETCH(QByteArray, record);
        QFETCH(Edit, edit);
        // The window is opened before the load, so what is checked is how an open window follows a
        // Load and then an edit.
        BytesWindow &bytes = openBytes();
        load(record);
        activate(&form());
        edit(form());
        // Both values are taken before savedBytes(). The held copy shows whether the record
        // changed before the Save, while the window's bytes must already be what the Save then
        // writes.
        const QByteArray shown = bytes.model().bytes();
        const ItemRecord held = form().itemData();
        // Hex with spaces shows the differing byte by its place in a failure message.
        QCOMPARE(shown.toHex(' '), savedBytes().toHex(' '));
        // The bytes were stored into a copy: the held record took nothing
        // before the Save.
        QCOMPARE(fileBytesOf(held).toHex(' '), record.toHex(' '));
    }

    // "12x" cannot be read as a number for MinDmg. The window then keeps the last bytes it could
    // store, shows "--" on the field's two bytes with the reason in their tool tips, and a Save
    // stops with that same reason.
    void boxWithoutNumberIsNotStorable()
    {
        load(patternBytes(400, 31));
        BytesWindow &bytes = openBytes();
        const QByteArray before = bytes.model().bytes();
        typeInto(ui().Edit9, "12x");
        const RecordField &minDmg = recordField(Field::MinDmg);
        // notStorable() gives a message only while the field cannot be stored, and nothing once it
        // can.
        const auto message = bytes.model().notStorable(minDmg);
        QVERIFY(message);
        QCOMPARE(bytes.model().bytes(), before);
        // Every offset is checked, so a "--" or the message turning up on any byte outside 232 and
        // 233 fails the test.
        for (int offset = 0; offset < itemRecordSize; ++offset) {
            const QString shown = bytes.model().indexOf(offset).data().toString();
            const bool ofMinDmg = offset == 232 || offset == 233;
            QCOMPARE(shown == u"--", ofMinDmg);
            QCOMPARE(bytes.model().indexOf(offset).data(Qt::ToolTipRole).toString().contains(*message), ofMinDmg);
        }
        // The message is the one Save stops with.
        ErrorBoxSeen error;
        savedBytes(&error);
        QVERIFY(error.shown);
        QCOMPARE(error.text, *message);
        // Typed back to a number, the field is stored again.
        activate(&form());
        typeInto(ui().Edit9, "300");
        QVERIFY(!bytes.model().notStorable(minDmg));
        // 300 is 0x012C, stored low byte first: 2C at 232 and 01 at 233.
        QCOMPARE(bytes.model().indexOf(232).data().toString(), QStringLiteral("2C"));
        QCOMPARE(bytes.model().indexOf(233).data().toString(), QStringLiteral("01"));
    }

    // What hovering a field's byte tells of the field is what its control
    // shows, whatever kind it is.
    void hoverSaysWhatTheControlShows_data()
    {
        // When shown is left empty, the expected text is read at run time from the list's current
        // entry, since it is not known when the data is made.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("coded list") << QByteArray("ItemClass")
                                    << Edit([](TForm1 &form) { takeEntry(form.mainControls().ComboBox2, 3); })
                                    << QString();
        QTest::newRow("name") << QByteArray("ItemName")
                              << Edit([](TForm1 &form) { typeInto(form.mainControls().Edit24, "Short"); })
                              << QStringLiteral("Short");
        QTest::newRow("check box") << QByteArray("Identified")
                                   << Edit([](TForm1 &form) { form.mainControls().CheckBox1->click(); })
                                   << QStringLiteral("checked");
        QTest::newRow("quality") << QByteArray("Quality")
                                 << Edit([](TForm1 &form) { form.mainControls().RadioButton3->click(); })
                                 << QStringLiteral("unique");
    }

    void hoverSaysWhatTheControlShows()
    {
        QFETCH(QByteArray, key);
        QFETCH(Edit, edit);
        QFETCH(QString, shown);
        // Identified unchecked, so that a click checks it.
        load(with(patternBytes(400, 41), 84, QByteArray(1, '\0')));
        BytesWindow &bytes = openBytes();
        activate(&form());
        edit(form());
        const RecordField *field = findRecordField(QString::fromLatin1(key));
        QVERIFY(field);
        // A list shows the text of the entry taken.
        if (shown.isEmpty())
            shown = form().fieldControls().list(*field)->currentText();
        QVERIFY(!shown.isEmpty());
        // The description must hold "\nShown: " followed by the expected text, then either a
        // newline or the end. That way "Shown: Short" does not also pass for "Shown: Shorter".
        const QString described = bytes.model().describe(field->offset);
        QVERIFY2(described.contains(QStringLiteral("\nShown: ") + shown + u'\n')
                     || described.endsWith(QStringLiteral("\nShown: ") + shown),
                 qPrintable(described));
    }

    // Offsets where the window takes a typed byte. 163 lies past the zero that ends "Blade" at 153
    // to 158 in the test's record.
    void carriedByteIsEditedInTheHistory_data()
    {
        QTest::addColumn<int>("offset");
        QTest::newRow("first byte") << 0;
        QTest::newRow("between fields") << 219;
        QTest::newRow("after a name's zero") << 153 + 10;
        QTest::newRow("last byte") << 399;
    }

    void carriedByteIsEditedInTheHistory()
    {
        QFETCH(int, offset);
        QByteArray record = patternBytes(400, 41);
        // "Blade" and its zero fill offsets 153 to 158, which the "after a name's zero" row relies
        // on.
        record.replace(153, 6, QByteArray("Blade\0", 6));
        record[offset] = char(0x11);
        load(record);
        BytesWindow &bytes = openBytes();
        QTableView *view = bytes.view();
        // The index is kept, so that after the edit its font can be checked through the same cell.
        const QModelIndex index = bytes.model().indexOf(offset);
        QVERIFY(bytes.model().indexOf(offset).flags() & Qt::ItemIsEditable);
        QVERIFY(bytes.model().indexOf(offset).data(Qt::ToolTipRole).toString().contains(u"Carried"));
        view->setCurrentIndex(index);
        view->edit(index);
        // The view's editor for a byte carries the object name ByteEditor.
        auto *editor = view->findChild<QLineEdit *>(QStringLiteral("ByteEditor"));
        QVERIFY(editor);
        // The result must be 0xA5, so of "a5x" only the two hex digits may count.
        QTest::keyClicks(editor, "a5x");
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits an edit once the key's event is done.
        QCoreApplication::processEvents();
        QCOMPARE(quint8(bytes.model().bytes().at(offset)), quint8(0xA5));
        // The edit reaches the held record at once, not only the window.
        QCOMPARE(fileByteOf(form().itemData()[offset]), quint8(0xA5));
        QVERIFY(form().history().isByteChanged(offset));
        QVERIFY(index.data(Qt::FontRole).value<QFont>().bold());
        // The Save writes the edited byte. Afterwards the byte no longer counts as changed, but
        // the edit stays in the undo history.
        QCOMPARE(quint8(savedBytes().at(offset)), quint8(0xA5));
        // A Save is no step: undo takes the edit back, redo brings it again.
        QVERIFY(!form().history().isByteChanged(offset));
        // Undo reaches the held record, the window and the next Save alike: all three show 0x11
        // again.
        form().history().undoAction()->trigger();
        QCOMPARE(fileByteOf(form().itemData()[offset]), quint8(0x11));
        QCOMPARE(quint8(bytes.model().bytes().at(offset)), quint8(0x11));
        QCOMPARE(quint8(savedBytes().at(offset)), quint8(0x11));
        form().history().redoAction()->trigger();
        QCOMPARE(quint8(bytes.model().bytes().at(offset)), quint8(0xA5));
        // A Load replaces it as it replaces everything.
        load(record);
        // The loaded file's byte 0x11 replaces the redone 0xA5, in the window as everywhere else.
        QCOMPARE(quint8(bytes.model().bytes().at(offset)), quint8(0x11));
    }

    // The model keeps Qt's rules of a model through what changes it: a
    // Load, typing, a byte edited, a comparison opened and closed, an undo.
    void theModelKeepsTheRulesOfAModel()
    {
        load(patternBytes(400, 43));
        BytesWindow &bytes = openBytes();
        // The tester checks the model at every signal it sends from here on and reports each
        // breach as a QtTest failure. The steps below then only have to drive it through each kind
        // of change.
        QAbstractItemModelTester tester(&bytes.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        activate(&form());
        typeInto(ui().Edit9, "1234");
        // Lower-case hex is accepted.
        QVERIFY(bytes.model().setData(bytes.model().indexOf(0), QStringLiteral("7e"), Qt::EditRole));
        m_dir->write("other.mgi", patternBytes(400, 44));
        // The comparison file differs from the loaded one, so differs(0) must be true right after
        // it opens.
        bytes.compareWith(m_dir->filePath("other.mgi"));
        QVERIFY(bytes.model().differs(0));
        form().history().undoAction()->trigger();
        // Closing the comparison clears every difference mark, checked here on offset 0.
        bytes.closeComparison();
        QVERIFY(!bytes.model().differs(0));
        // A Load replaces the model's whole contents, which the tester watches as well.
        load(patternBytes(400, 45));
        QCOMPARE(bytes.model().bytes().at(0), patternBytes(400, 45).at(0));
    }

    void revertAllTakesBackCarriedBytes()
    {
        load(patternBytes(400, 42));
        BytesWindow &bytes = openBytes();
        const QByteArray before = bytes.model().bytes();
        // A byte edited in the window is a step in the history like any field edit.
        QVERIFY(bytes.model().setData(bytes.model().indexOf(0), QStringLiteral("7e"), Qt::EditRole));
        QVERIFY(form().history().isByteChanged(0));
        // revertAll() also takes back edits made in the Bytes window, not only those made in the
        // controls.
        form().history().revertAll();
        QVERIFY(!form().history().isByteChanged(0));
        QCOMPARE(bytes.model().bytes(), before);
    }

    // Offsets that belong to fields: for each, the window must refuse typing and leave the change
    // to the field's control.
    void fieldByteCannotBeTypedOver_data()
    {
        QTest::addColumn<int>("offset");
        QTest::newRow("Identified") << 84;
        QTest::newRow("a name's letter") << 153;
        QTest::newRow("MinDmg high byte") << 233;
        QTest::newRow("a code") << 220;
        QTest::newRow("fraction byte of PlusMana") << 312;
    }

    void fieldByteCannotBeTypedOver()
    {
        QFETCH(int, offset);
        load(patternBytes(400, 51));
        BytesWindow &bytes = openBytes();
        const QByteArray before = bytes.model().bytes();
        const ItemRecord held = form().itemData();
        // The number of steps is taken, so that a refused edit is seen to have added none.
        const int steps = form().history().stack().count();
        const QModelIndex index = bytes.model().indexOf(offset);
        QVERIFY(!(index.flags() & Qt::ItemIsEditable));
        bytes.view()->setCurrentIndex(index);
        bytes.view()->setFocus();
        // Keys and Return sent to the view open no editor on a cell without Qt::ItemIsEditable.
        QTest::keyClicks(bytes.view(), "41");
        QTest::keyClick(bytes.view(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!bytes.view()->findChild<QLineEdit *>(QStringLiteral("ByteEditor")));
        // setData() refuses such a cell as well, returning false and leaving bytes, held record
        // and history as they were.
        QVERIFY(!bytes.model().setData(index, QStringLiteral("41"), Qt::EditRole));
        QCOMPARE(bytes.model().bytes(), before);
        QVERIFY(firstDifference(form().itemData(), held).isEmpty());
        QCOMPARE(form().history().stack().count(), steps);
    }

    // clicked is one byte inside a field, and selected is that field's whole span. For the name
    // "Moon!", a click on 155 selects 153 to 158: the five letters and their zero.
    void focusAndSelectionFollowEachOther_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("MinDmg") << "Edit9" << 233 << range(232, 233);
        QTest::newRow("a name up to its zero") << "Edit24" << 155 << range(153, 158);
        QTest::newRow("Absorbed") << "Edit32" << 327 << range(324, 327);
        QTest::newRow("a list") << "ComboBox3" << 220 << range(220, 220);
        QTest::newRow("Quality") << "RadioButton2" << 88 << range(88, 88);
        QTest::newRow("last field") << "Edit26" << 388 << range(388, 388);
    }

    void focusAndSelectionFollowEachOther()
    {
        QFETCH(QString, control);
        QFETCH(int, clicked);
        QFETCH(QList<int>, selected);
        // The name is cut to "Moon!" and byte 88 is set, so the name's span and the quality button
        // in the data rows apply.
        QByteArray record = patternBytes(400, 61);
        record.replace(153, 6, QByteArray("Moon!\0", 6));
        record[88] = 1;
        load(record);
        BytesWindow &bytes = openBytes();
        // The control is looked up by the object name given in the data row.
        auto *widget = form().controls().get<QWidget>(control);

        // From the main window to the bytes.
        activate(&form());
        // Edit2 is focused first, so that focusing the row's control is a real change of focus.
        // Edit2's own byte alone, 380, is then the selection.
        ui().Edit2->setFocus();
        QCOMPARE(selectedOffsets(bytes), range(380, 380));
        widget->setFocus();
        QCOMPARE(selectedOffsets(bytes), selected);

        // From a byte to its control.
        activate(&bytes);
        // Focus is moved away in the main window first, so that the click's move of focus to the
        // row's control can be seen.
        ui().Edit2->setFocus();
        const QTableView *view = bytes.view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(bytes.model().indexOf(clicked)).center());
        // A click on a field's byte focuses the field's control in the main window and selects the
        // whole field, not just the clicked byte.
        QCOMPARE(form().focusWidget(), widget);
        QCOMPARE(selectedOffsets(bytes), selected);

        // What is typed next goes where the user looks.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&form()));

        // A carried byte has no control: it keeps the Bytes window, where
        // it is typed over.
        activate(&bytes);
        // Byte 0 belongs to no field. The main window's focus stays on the last control, and the
        // Bytes window stays active.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(bytes.model().indexOf(0)).center());
        QCOMPARE(form().focusWidget(), widget);
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&bytes));
        // Each key goes where the focus is, as a user's keys go.
        QTest::keyClick(bytes.view(), Qt::Key_4);
        // The first key opened the byte's editor, which now has the focus, so the next keys go to
        // whatever QApplication::focusWidget() is. "4" and "C" make 0x4C.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(fileByteOf(form().itemData()[0]), quint8(0x4C));
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&bytes));
    }

    // A byte clicked in a window smaller than its contents: the control it
    // focuses is scrolled into sight, so that typing goes where one looks.
    void aByteClickedShowsItsControl()
    {
        // At 300×200 the main window is smaller than its contents, so Edit8 starts out of sight.
        // That check comes first, so the scroll is what the test proves.
        load(patternBytes(400, 62));
        form().resize(300, 200);
        BytesWindow &bytes = openBytes();
        activate(&bytes);
        QVERIFY(!inSight(ui().Edit8));
        const QTableView *view = bytes.view();
        const int plusVitality = recordField(Field::PlusVitality).offset;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(bytes.model().indexOf(plusVitality)).center());
        // Edit8 is the control of PlusVitality, since a click on that field's byte focuses it.
        QCOMPARE(form().focusWidget(), static_cast<QWidget *>(ui().Edit8));
        QVERIFY(inSight(ui().Edit8));
    }

    // Closed and opened again, it comes beside the main window where that
    // stands now.
    void reopenedBesideWhereTheMainWindowStands()
    {
        form().move(20, 20);
        BytesWindow &bytes = openBytes();
        // QTRY waits, because showing a window finishes through events that may come later.
        QTRY_VERIFY(bytes.isVisible());
        bytes.close();
        form().move(120, 90);
        // A move may be applied by the window system after the call returns, so the test waits for
        // the new position before opening again.
        QTRY_COMPARE(form().pos(), QPoint(120, 90));
        QVERIFY(&openBytes() == &bytes);
        const QRect screen = form().screen()->availableGeometry();
        // The expected place comes from placeBeside() on the main window's frame where it stands
        // now, not where it stood at the first opening.
        QCOMPARE(bytes.pos(), placeBeside(screen, form().frameGeometry(), bytes.frameGeometry().size()));
    }

    // A long summary wraps; the window keeps its width.
    void aLongSummaryWrapsInTheWidthItHas()
    {
        load(patternBytes(400, 63));
        // A 124-character file name, long enough that the summary cannot fit the window's width on
        // one line.
        const QString longName = QString(120, u'n') + QStringLiteral(".mgi");
        m_dir->write(longName, patternBytes(400, 64));
        BytesWindow &bytes = openBytes();
        QTRY_VERIFY(bytes.isVisible());
        const int width = bytes.width();
        bytes.compareWith(m_dir->filePath(longName));
        QCoreApplication::processEvents();
        QVERIFY(bytes.comparisonSummary().contains(longName));
        // The width is unchanged, so the summary must wrap inside the width the window already
        // had.
        QCOMPARE(bytes.width(), width);
        const auto *line = bytes.findChild<QLabel *>(QStringLiteral("ComparisonLabel"));
        QVERIFY(line->wordWrap());
        QVERIFY(line->geometry().right() < bytes.width());
    }

    // "Compare with…" opens in the folder of the last Load or Save.
    void compareOpensInTheLastFolder()
    {
        // The item is loaded from a subfolder, so the dialog's start folder can be told apart from
        // the working folder.
        QDir(m_dir->path()).mkdir(QStringLiteral("items"));
        m_dir->write("items/a.mgi", patternBytes(400, 65));
        form().loadItem(m_dir->filePath("items/a.mgi"));
        BytesWindow &bytes = openBytes();
        QString folder;
        // The hook is set before chooseComparison() blocks in the dialog. It records the folder
        // the dialog shows and closes it with Escape, so no file is compared.
        whenModalShows(
            [&folder](QWidget *dialog) {
                folder = qobject_cast<QFileDialog *>(dialog)->directory().absolutePath();
                QTest::keyClick(dialog, Qt::Key_Escape);
            },
            "QFileDialog");
        bytes.chooseComparison();
        QCOMPARE(folder, QFileInfo(m_dir->filePath("items")).absoluteFilePath());
    }

    // Each row gives the screen's free area, the main window's frame, the Bytes window's size and
    // the place expected for it.
    void placesBesideTheMainWindow_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("place");
        const QRect main(113, 39, 617, 490);
        const QSize bytes(600, 450);
        // 113 + 617 = 730, and 738 leaves 8 pixels between the windows. The window fits, because
        // 738 + 600 = 1338 lies within 1920.
        QTest::newRow("room on the right") << QRect(0, 0, 1920, 1080) << main << bytes << QPoint(738, 39);
        // On the right, 1317 + 8 + 600 passes 1280, so the window goes to the left at 700 − 8 −
        // 600 = 92.
        QTest::newRow("right too narrow: left")
            << QRect(0, 0, 1280, 1024) << QRect(700, 39, 617, 490) << bytes << QPoint(92, 39);
        // 738 + 600 = 1338 passes 1280, and 113 − 608 is below 0, so the window goes below at 39 +
        // 490 + 8 = 537, which ends at 987, within 1024.
        QTest::newRow("1280 wide, neither side: below") << QRect(0, 0, 1280, 1024) << main << bytes << QPoint(113, 537);
        // Below would start at 600 + 490 + 8 = 1098 and pass 1100, so the window goes above at 600
        // − 8 − 450 = 142.
        QTest::newRow("below off the screen: above")
            << QRect(0, 0, 1280, 1100) << QRect(113, 600, 617, 490) << bytes << QPoint(113, 142);
        // Level with the main window it would end at 800 + 450 = 1250, past 1080. It is moved up
        // to 1080 − 450 = 630.
        QTest::newRow("moved in level with the top")
            << QRect(0, 0, 1920, 1080) << QRect(113, 800, 617, 250) << bytes << QPoint(738, 630);
        // On an 800-high screen neither side, below nor above fits. The result, 1280 − 600 = 680
        // at the main window's top, is pushed in from the right edge.
        QTest::newRow("no room anywhere: covers the least")
            << QRect(0, 0, 1280, 800) << main << bytes << QPoint(680, 39);
        QTest::newRow("larger than the screen: its corner")
            << QRect(0, 0, 800, 600) << main << QSize(900, 700) << QPoint(0, 0);
        // The second screen ends at 3200, and 2658 + 600 passes it, so the window goes below at
        // 537, as on a screen that starts at 0.
        QTest::newRow("a second screen at the right")
            << QRect(1920, 0, 1280, 1024) << QRect(2033, 39, 617, 490) << bytes << QPoint(2033, 537);
        // The free area starts at 30 while the main window stands at 0. Below gives 0 + 490 + 8 =
        // 498.
        QTest::newRow("a panel at the top")
            << QRect(0, 30, 1280, 994) << QRect(113, 0, 617, 490) << bytes << QPoint(113, 498);
    }

    void placesBesideTheMainWindow()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(QPoint, place);
        // placeBeside() is checked on its own, with no windows and no screens involved.
        QCOMPARE(placeBeside(screen, main, size), place);
    }

    void windowKeysWorkFromTheBytesWindow()
    {
        const QByteArray record = patternBytes(400, 66);
        load(record);
        // The loaded text is kept for comparison after the undo and the reverts.
        const QString loaded = ui().Edit9->text();
        BytesWindow &bytes = openBytes();
        const QByteArray shown = bytes.model().bytes();
        activate(&form());
        typeInto(ui().Edit9, "1234");
        activate(&bytes);
        bytes.view()->setFocus();
        QWidget *here = bytes.view();
        // The keys go to the Bytes window's view, yet undo and redo act on the main window's
        // history.
        QTest::keyClick(here, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ui().Edit9->text(), loaded);
        QTest::keyClick(here, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(ui().Edit9->text(), QStringLiteral("1234"));
        QTest::keyClick(here, Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Shift+Z redoes as Ctrl+Y does: after the undo just before it, the box holds "1234"
        // again.
        QTest::keyClick(here, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ui().Edit9->text(), QStringLiteral("1234"));
        // 1234 is 0x04D2, whose low byte D2 is stored at 232.
        QCOMPARE(bytes.model().indexOf(232).data().toString(), QStringLiteral("D2"));
        // Ctrl+R brings back both the loaded box text and the bytes shown before the typing.
        QTest::keyClick(here, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(ui().Edit9->text(), loaded);
        QCOMPARE(bytes.model().bytes(), shown);
        // F2 here keeps this window in front, and nothing is edited by it.
        QTest::keyClick(here, Qt::Key_F2);
        // F2 from the Bytes window opens no second window and no editor.
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&bytes));
        QVERIFY(!bytes.view()->findChild<QLineEdit *>(QStringLiteral("ByteEditor")));
    }

    void tabReachesEveryButton()
    {
        load(patternBytes(400, 67));
        m_dir->write("other.mgi", patternBytes(400, 68));
        BytesWindow &bytes = openBytes();
        // A comparison is opened first, so that the button that closes one can take the focus.
        bytes.compareWith(m_dir->filePath("other.mgi"));
        activate(&bytes);
        bytes.view()->setFocus();
        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        // From the view, Tab reaches the two buttons in order and then comes back round to the
        // view.
        QCOMPARE(reached, (QStringList{"CompareButton", "CloseComparisonButton", "BytesView"}));
        // Enter on a reached button presses it.
        bytes.findChild<QPushButton *>(QStringLiteral("CloseComparisonButton"))->setFocus();
        // The button's object name is checked through isComparing(), which is false once the
        // button has acted.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!bytes.isComparing());
    }

    void bytesWindowHasTheWindowsMenu()
    {
        load(patternBytes(400, 69));
        // Edit10 is the box whose typed value the menu's Revert must take back.
        const QString loaded = ui().Edit10->text();
        activate(&form());
        typeInto(ui().Edit10, "77");
        BytesWindow &bytes = openBytes();
        activate(&bytes);
        QTableView *view = bytes.view();
        // The current index is set on byte 236 before the menu opens.
        view->setCurrentIndex(bytes.model().indexOf(236)); // a byte of MaxDmg
        const QPoint at = view->visualRect(bytes.model().indexOf(236)).center();
        // Undo is on because of the typing, and Redo is off with nothing undone. Close comparison
        // is off, since no comparison is open.
        const QStringList entries = menuEntries([&] { rightClick(view->viewport(), at); }, QStringLiteral("Revert"));
        QCOMPARE(entries, (QStringList{"Undo|1", "Redo|0", "Revert|1", "Revert all|1", "Compare with…|1",
                                       "Close comparison|0"}));
        // Revert takes back only that field's typing, to the loaded text.
        QCOMPARE(ui().Edit10->text(), loaded);
        // A carried byte has no field to revert.
        view->setCurrentIndex(bytes.model().indexOf(0));
        QVERIFY(menuEntries([&] { rightClick(view->viewport(), at); }).contains(u"Revert|0"));
    }

    void compareMarksWhatDiffers_data()
    {
        QTest::addColumn<QByteArray>("mine");
        QTest::addColumn<QByteArray>("theirs");
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("summary");
        // Names that end in their fields, so that neither shows a byte of
        // the fields after it.
        const QByteArray base =
            normalised(with(with(patternBytes(400, 71), 89, QByteArray("Blade", 6)), 153, QByteArray("Edge", 5)));
        // The summary always counts both bytes and fields, as in "0 bytes and 0 fields differ".
        const QString none = QStringLiteral("Compared with theirs.mgi: 0 bytes and 0 fields differ");
        QTest::newRow("the same") << base << base << QList<int>{} << QStringList{} << none;
        // Flipping the lowest bit of byte 0 makes one differing byte that belongs to no field.
        QTest::newRow("a carried byte") << base << with(base, 0, QByteArray(1, char(base[0] ^ 1))) << QList<int>{0}
                                        << QStringList{} << "Compared with theirs.mgi: 1 byte and 0 fields differ";
        QTest::newRow("MinDmg high byte")
            << base << with(base, 233, QByteArray(1, char(base[233] ^ 2))) << QList<int>{233} << QStringList{"MinDmg"}
            << "Compared with theirs.mgi: 1 byte and 1 field differ";
        // Added to the summary when differing bytes are among those written the same way by every
        // Save, with "byte" and "them" following the count.
        const QString asSaved = QStringLiteral("; 1 byte only as every Save writes it (fraction bits, absorbed form, "
                                               "Identified byte)");
        QTest::newRow("fraction bits only")
            << base << with(base, 312, QByteArray(1, char(base[312] | 0x01))) << QList<int>{312} << QStringList{}
            << "Compared with theirs.mgi: 1 byte and 0 fields differ" + asSaved;
        QTest::newRow("Identified 2, a Save writes the box's 0")
            << with(base, 84, "\x00") << with(base, 84, "\x02") << QList<int>{84} << QStringList{"Identified"}
            << "Compared with theirs.mgi: 1 byte and 1 field differ" + asSaved;
        // 324 and 325 are the same in both files, so only 326 and 327 differ.
        QTest::newRow("absorbed in its other form")
            << with(base, 324, QByteArray("\xFA\xFF\xFF\xFF", 4)) << with(base, 324, QByteArray("\xFA\xFF\x00\x07", 4))
            << QList<int>{326, 327} << QStringList{}
            << "Compared with theirs.mgi: 2 bytes and 0 fields differ; 2 bytes only as every Save writes them "
               "(fraction bits, absorbed form, Identified byte)";
        // Fields are listed in the order of recordFields(), not in the order the bytes were
        // changed.
        QTest::newRow("two fields and a carried byte")
            << base << with(with(with(base, 380, "\x07"), 220, QByteArray(1, char(base[220] ^ 0x10))), 390, "\x99")
            << QList<int>{220, 380, 390} << QStringList{"Graphic", "Strength"}
            << "Compared with theirs.mgi: 3 bytes and 2 fields differ";
        QByteArray name = base;
        name.replace(153, 4, QByteArray("Zzz", 4));
        QByteArray otherName = name;
        // "Zzz" against "Zyz": only 154 differs, and one field, ItemName.
        otherName[154] = 'y';
        QTest::newRow("a name") << name << otherName << QList<int>{154} << QStringList{"ItemName"}
                                << "Compared with theirs.mgi: 1 byte and 1 field differ";
    }

    void compareMarksWhatDiffers()
    {
        QFETCH(QByteArray, mine);
        QFETCH(QByteArray, theirs);
        QFETCH(QList<int>, bytes);
        QFETCH(QStringList, fields);
        QFETCH(QString, summary);
        load(mine);
        m_dir->write("theirs.mgi", theirs);
        BytesWindow &window = openBytes();
        // The window shows the loaded bytes before the comparison opens.
        QCOMPARE(window.model().bytes(), mine);
        // Tool tips are kept from before the comparison, to check that closing it restores them
        // word for word.
        QStringList tips;
        for (const RecordField &field : recordFields())
            tips << form().fieldControls().control(field)->toolTip();

        window.compareWith(m_dir->filePath("theirs.mgi"));
        QList<int> differing;
        // Every offset is tested, so a byte marked without cause fails as surely as one missed.
        for (int offset = 0; offset < itemRecordSize; ++offset)
            if (window.model().differs(offset))
                differing << offset;
        QCOMPARE(differing, bytes);
        QStringList marked;
        for (const RecordField &field : recordFields()) {
            QWidget *control = form().fieldControls().control(field);
            const bool isMarked = window.isMarkedDiffering(field);
            // A field is marked exactly when its control holds a child named after it plus
            // "Differs".
            QCOMPARE(control->findChild<QWidget *>(control->objectName() + QStringLiteral("Differs")) != nullptr,
                     isMarked);
            // The same fields carry the other file's value in their tool tips.
            QCOMPARE(control->toolTip().contains(u"In theirs.mgi: "), isMarked);
            if (isMarked)
                marked << field.name();
        }
        QCOMPARE(marked, fields);
        QCOMPARE(window.comparisonSummary(), summary);
        // Read-only: nothing held or shown changed, nor the file.
        QCOMPARE(window.model().bytes(), mine);
        QCOMPARE(fileBytesOf(form().itemData()), mine);
        QCOMPARE(::contentsOf(m_dir->filePath("theirs.mgi")), theirs);

        // Closing through the button has to undo every mark, check below.
        window.findChild<QPushButton *>(QStringLiteral("CloseComparisonButton"))->click();
        QVERIFY(!window.isComparing());
        for (int offset = 0; offset < itemRecordSize; ++offset)
            QVERIFY(!window.model().differs(offset));
        QStringList after;
        for (const RecordField &field : recordFields()) {
            QVERIFY(!window.isMarkedDiffering(field));
            after << form().fieldControls().control(field)->toolTip();
        }
        QCOMPARE(after, tips);
        // No widget whose name ends in "Differs" is left anywhere in the main window.
        QVERIFY(form().findChildren<QWidget *>(QRegularExpression(QStringLiteral("Differs$"))).isEmpty());
    }

    void compareWithShortFileChangesNothing()
    {
        const QByteArray base = normalised(patternBytes(400, 91));
        load(base);
        // 100 bytes, too short for a record, against a full-length file that differs at byte 0.
        m_dir->write("short.mgi", patternBytes(100, 92));
        m_dir->write("other.mgi", with(base, 0, QByteArray(1, char(base[0] ^ 1))));
        BytesWindow &window = openBytes();
        window.compareWith(m_dir->filePath("other.mgi"));
        try {
            window.compareWith(m_dir->filePath("short.mgi"));
            QFAIL("a short file was compared with");
        } catch (const EditorError &error) {
            // The read fails with an EditorError, and this is its message.
            QCOMPARE(error.message(), QStringLiteral("Read beyond end of file"));
        }
        // The comparison before it stands.
        QVERIFY(window.isComparing());
        // The failed read left the earlier comparison and the shown bytes as they were.
        QVERIFY(window.model().differs(0));
        QCOMPARE(window.model().bytes(), base);
    }

    void compareFollowsEditsAndOpensThroughTheDialog()
    {
        const QByteArray base = normalised(patternBytes(400, 81));
        load(base);
        m_dir->write("other.mgi", base);
        BytesWindow &window = openBytes();
        QString title;
        // Fills the dialog's name box and presses Return, so the comparison opens through the
        // dialog as a user would open it.
        whenModalShows(
            [this, &title](QWidget *dialog) {
                title = dialog->windowTitle();
                QLineEdit *nameEdit = qobject_cast<ItemFileDialog *>(dialog)->fileNameBox();
                nameEdit->setText(m_dir->filePath("other.mgi"));
                QTest::keyClick(nameEdit, Qt::Key_Return);
            },
            "QFileDialog");
        window.findChild<QPushButton *>(QStringLiteral("CompareButton"))->click();
        QCOMPARE(title, QStringLiteral("Compare with MGI file"));
        QVERIFY(window.isComparing());
        QVERIFY(!window.isMarkedDiffering(recordField(Field::Strength)));
        activate(&form());
        // Edit2 holds Strength, byte 380. XOR with 1 changes only its lowest bit, enough to
        // differ.
        typeInto(ui().Edit2, QString::number(quint8(base[380]) ^ 1));
        QVERIFY(window.isMarkedDiffering(recordField(Field::Strength)));
        QVERIFY(window.model().differs(380));
        // The tool tip ends with the other file's value in decimal, as the box shows it.
        QVERIFY(ui().Edit2->toolTip().endsWith(QStringLiteral("In other.mgi: %1").arg(quint8(base[380]))));
        // Typed back to the file's value, the mark and the byte's difference both go.
        typeInto(ui().Edit2, QString::number(quint8(base[380])));
        QVERIFY(!window.isMarkedDiffering(recordField(Field::Strength)));
        QVERIFY(!window.model().differs(380));
    }

    void marksFollowASaveOverTheComparedFile()
    {
        const QByteArray base = normalised(patternBytes(400, 83));
        // The compared file differs from the loaded one only at 380, Strength.
        m_dir->write("other.mgi", with(base, 380, QByteArray(1, char(base[380] ^ 4))));
        load(base);
        BytesWindow &window = openBytes();
        window.compareWith(m_dir->filePath("other.mgi"));
        QVERIFY(window.isMarkedDiffering(recordField(Field::Strength)));
        // A Save to another file leaves the compared file as it was, so the marks stay.
        savedBytes(); // as saved%1.mgi: another file, the marks stay
        QVERIFY(window.isMarkedDiffering(recordField(Field::Strength)));
        activate(&form());
        // Saving over the compared file makes the two equal, so the marks go while the comparison
        // stays open.
        saveThroughDialog(form(), m_dir->filePath("other.mgi"));
        QVERIFY(window.isComparing());
        QVERIFY(!window.isMarkedDiffering(recordField(Field::Strength)));
        QCOMPARE(window.comparisonSummary(), QStringLiteral("Compared with other.mgi: 0 bytes and 0 fields differ"));
    }

    void comparisonClosesFromTheMainWindow()
    {
        load(patternBytes(400, 84));
        m_dir->write("other.mgi", patternBytes(400, 85));
        BytesWindow &window = openBytes();
        QWidget *surface = form().findChild<QWidget *>(QStringLiteral("Surface"));
        // Opens the main window's background menu by its signal, as in opensOnceWithF2.
        const auto openMenu = [surface] { emit surface->customContextMenuRequested(QPoint(5, 5)); };
        QVERIFY(menuEntries(openMenu).contains(u"Close comparison|0"));
        window.compareWith(m_dir->filePath("other.mgi"));
        // The Bytes window is hidden, so the entry is used from the main window alone.
        window.hide();
        activate(&form());
        // The entry is on while a comparison is open, and choosing it closes the comparison.
        QVERIFY(menuEntries(openMenu, QStringLiteral("Close comparison")).contains(u"Close comparison|1"));
        QVERIFY(!window.isComparing());
        QVERIFY(form().findChildren<QWidget *>(QRegularExpression(QStringLiteral("Differs$"))).isEmpty());
        QVERIFY(menuEntries(openMenu).contains(u"Close comparison|0"));
    }

    void differingBarsCoverNothingTheyMark()
    {
        QByteArray mine = normalised(patternBytes(400, 86));
        mine[88] = 2; // U-u-unique checked
        QByteArray theirs = mine;
        // Every byte inverted makes every field differ, so each control that can show a bar shows
        // one.
        for (int i = 0; i < itemRecordSize; ++i)
            theirs[i] = char(~theirs[i]);
        load(mine);
        m_dir->write("theirs.mgi", theirs);
        BytesWindow &window = openBytes();
        window.compareWith(m_dir->filePath("theirs.mgi"));
        for (const RecordField &field : recordFields()) {
            QWidget *control = form().fieldControls().control(field);
            // A control without a bar is skipped.
            const auto *bar = control->findChild<QWidget *>(control->objectName() + QStringLiteral("Differs"));
            if (!bar)
                continue;
            // Only the control's direct children that are visible are checked, and those named
            // with "Changed" are left out.
            for (QWidget *part : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (part != bar && part->isVisible() && !part->objectName().endsWith(u"Changed"))
                    QVERIFY2(!bar->geometry().intersects(part->geometry()),
                             qPrintable(control->objectName() + QStringLiteral(" covers ") + part->objectName()));
            // A box's text stands centred in it.
            if (auto *box = qobject_cast<QLineEdit *>(control))
                QVERIFY2(bar->geometry().top() >= box->rect().center().y() + (box->fontMetrics().height() + 1) / 2,
                         qPrintable(control->objectName()));
        }
        // The quality field is among those marked: byte 88 was set in mine, and its inverted value
        // in theirs differs.
        QVERIFY(window.isMarkedDiffering(recordField(Field::Quality)));
    }
};

// QTEST_MAIN makes a QApplication, which the windows, focus and menus need.
QTEST_MAIN(BytesWindowTest)
#include "tst_byteswindow.moc"
