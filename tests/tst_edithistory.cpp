// The main window's one history: each kind of step undone and redone, over
// the controls and over the bytes a Save then writes; the keys from a box and
// from the window; the marks of changed fields and revert.

#include "base/EditorError.h"
#include "record/ItemRecord.h"
#include "tests/support/CommandDriver.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/BytesModel.h"
#include "ui/BytesWindow.h"
#include "ui/ChangeMarks.h"
#include "ui/EditHistory.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// Every control's content, in the order of the fields.
QStringList controlContents(TForm1 &form)
{
    const WindowState state = form.history().state(false);
    QStringList contents;
    for (const RecordField &field : recordFields())
        contents << state.texts[std::size_t(field.id)] + u'|' + QString::number(state.choices[std::size_t(field.id)]);
    return contents;
}

// What the control's tooltip shows when the mouse rests on it.
QString shownToolTip(QWidget *widget)
{
    QToolTip::hideText();
    const QPoint at = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Types the text as keys: a letter that no key of the test's keyboard has
// comes as a key event with that text, as an input method gives it.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void pressUndo(QWidget *target)
{
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
}
void pressRedo(QWidget *target)
{
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}
void pressRedoY(QWidget *target)
{
    QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
}

using Step = std::function<void(TForm1 &, TempWorkingDir &)>;

} // namespace

class EditHistoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    std::unique_ptr<TForm1> m_form;
    int m_saves = 0;

    TForm1 &form() { return *m_form; }

    // What a Save writes now, through the real dialog; a Save is no step.
    QByteArray savedBytes()
    {
        const QString name = m_dir->filePath(QStringLiteral("saved%1.mgi").arg(++m_saves));
        saveThroughDialog(form(), name);
        // As the window system gives the focus back once a dialog is gone;
        // the offscreen platform leaves it with the hidden dialog.
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(&form());
        if (!QTest::qWaitForWindowActive(&form()))
            qWarning("the main window did not become active again");
        return ::contentsOf(name);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        m_dir->write("Data.txt", ::contentsOf(defaultNameListPath()));
        m_dir->write("a.mgi", patternBytes(400, 11));
        m_dir->write("b.mgi", patternBytes(400, 12));
        m_dir->write("short.mgi", patternBytes(100, 13));
        m_form = std::make_unique<TForm1>();
        form().show();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        form().loadItem(m_dir->filePath("a.mgi"));
    }

    void cleanup()
    {
        m_form.reset();
        m_dir.reset();
    }

    void eachStepIsUndoneAndRedone_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("steps"); // how many steps of the history it makes
        QTest::newRow("typing in a box") << Step([](TForm1 &f, TempWorkingDir &) {
            f.mainControls().Edit9->setFocus();
            f.mainControls().Edit9->selectAll();
            QTest::keyClicks(f.mainControls().Edit9, "1234");
        }) << 1;
        QTest::newRow("typing in two boxes") << Step([](TForm1 &f, TempWorkingDir &) {
            f.mainControls().Edit9->setFocus();
            QTest::keyClicks(f.mainControls().Edit9, "7");
            f.mainControls().Edit10->setFocus();
            QTest::keyClicks(f.mainControls().Edit10, "42");
        }) << 2;
        QTest::newRow("an entry taken in a list") << Step([](TForm1 &f, TempWorkingDir &) {
            QComboBox *graphic = f.mainControls().ComboBox3;
            graphic->setCurrentIndex(5);
            emit graphic->activated(5);
        }) << 1;
        QTest::newRow("a quality button") << Step([](TForm1 &f, TempWorkingDir &) {
            QRadioButton *unique = f.mainControls().RadioButton3;
            if (unique->isChecked())
                unique = f.mainControls().RadioButton1;
            QTest::mouseClick(unique, Qt::LeftButton);
        }) << 1;
        QTest::newRow("the check box") << Step([](TForm1 &f, TempWorkingDir &) {
            QTest::mouseClick(f.mainControls().CheckBox1, Qt::LeftButton);
        }) << 1;
        QTest::newRow("a Load") << Step([](TForm1 &f, TempWorkingDir &dir) { f.loadItem(dir.filePath("b.mgi")); }) << 1;
    }

    void eachStepIsUndoneAndRedone()
    {
        QFETCH(Step, step);
        QFETCH(int, steps);
        const QStringList before = controlContents(form());
        const QByteArray savedBefore = savedBytes();
        const int depth = form().history().stack().index();

        step(form(), *m_dir);
        const QStringList after = controlContents(form());
        QVERIFY(after != before);
        QCOMPARE(form().history().stack().index(), depth + steps);

        for (int i = 0; i < steps; ++i)
            pressUndo(&form());
        QCOMPARE(controlContents(form()), before);
        QCOMPARE(savedBytes(), savedBefore);
        QCOMPARE(form().history().stack().index(), depth); // a Save adds nothing

        for (int i = 0; i < steps; ++i)
            (i % 2 ? pressRedoY : pressRedo)(&form());
        QCOMPARE(controlContents(form()), after);
        const QByteArray savedAfter = savedBytes();
        // Undone and redone across that Save, the history gives the same again.
        for (int i = 0; i < steps; ++i)
            pressUndo(&form());
        QCOMPARE(controlContents(form()), before);
        for (int i = 0; i < steps; ++i)
            pressRedo(&form());
        QCOMPARE(savedBytes(), savedAfter);
    }

    // A name box that refuses what was typed past its limit leaves no step.
    void typingARefusedNameMakesNoStep()
    {
        QLineEdit *name = form().mainControls().Edit24;
        const QString loaded = name->text();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QString(63, u'n'));
        const int depth = form().history().stack().index();
        QTest::keyClicks(name, "x");
        QCOMPARE(name->text(), QString(63, u'n'));
        QCOMPARE(form().history().stack().index(), depth);
        pressUndo(name);
        QCOMPARE(name->text(), loaded);
    }

    // A box typed back to where it began leaves no step: Ctrl+Z then undoes
    // what came before it, and in a window with nothing before it there is
    // nothing to undo.
    void typingABoxBackLeavesNoStep_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("fresh");   // a window that has had no step yet
        QTest::addColumn<bool>("retyped"); // the whole text typed over, not a key taken back
        QTest::newRow("a key taken back, in a fresh window") << "Edit9" << true << false;
        QTest::newRow("a key taken back, after a step") << "Edit9" << false << false;
        QTest::newRow("the text typed over with itself") << "Edit9" << false << true;
        // Its search list opens under it once the text finds entries again,
        // and the typing goes on in the same step.
        QTest::newRow("a key taken back in a list's text") << "ComboBox3" << false << false;
    }

    void typingABoxBackLeavesNoStep()
    {
        QFETCH(QString, control);
        QFETCH(bool, fresh);
        QFETCH(bool, retyped);
        std::unique_ptr<TForm1> freshForm;
        if (fresh) {
            freshForm = std::make_unique<TForm1>();
            freshForm->show();
            QVERIFY(QTest::qWaitForWindowActive(freshForm.get()));
        }
        TForm1 &window = fresh ? *freshForm : form();
        QWidget *widget = window.controls().widget(control);
        auto *list = qobject_cast<QComboBox *>(widget);
        QLineEdit *box = list ? list->lineEdit() : qobject_cast<QLineEdit *>(widget);
        const QStringList before = controlContents(window);
        if (!fresh) {
            window.mainControls().Edit10->setFocus();
            QTest::keyClicks(window.mainControls().Edit10, "7");
        }
        const QStringList afterTheStepBefore = controlContents(window);
        const QString text = box->text();
        widget->setFocus();
        if (retyped) {
            box->selectAll();
            QTest::keyClicks(widget, text);
        } else {
            box->end(false);
            QTest::keyClicks(widget, "5");
            QTest::keyClick(widget, Qt::Key_Backspace);
        }
        QCOMPARE(controlContents(window), afterTheStepBefore);
        if (fresh)
            QVERIFY(!window.history().undoAction()->isEnabled());

        pressUndo(box);
        QCOMPARE(controlContents(window), before);
    }

    // Undo of a Load brings back every byte, the carried ones too.
    void undoOfALoadThenSaveWritesTheEarlierRecord()
    {
        // A record no Save changes: what it holds is what comes back.
        const QByteArray earlier = savedBytes();
        m_dir->write("earlier.mgi", earlier);
        form().loadItem(m_dir->filePath("earlier.mgi"));
        form().loadItem(m_dir->filePath("b.mgi"));
        pressUndo(&form());
        QCOMPARE(savedBytes(), earlier);
    }

    // An undone Load gives back what the window compared with before it, and
    // a redone one what it compared with after it: then nothing is marked,
    // Revert all has nothing to do and no byte counts as changed.
    void anUndoneLoadGivesBackItsBaseline_data()
    {
        QTest::addColumn<bool>("savedFirst");
        QTest::newRow("a Load after a Load") << false;
        QTest::newRow("a Load after a Save") << true;
    }

    void anUndoneLoadGivesBackItsBaseline()
    {
        QFETCH(bool, savedFirst);
        const ChangeMarks &marks = form().changeMarks();
        const auto nothingDiffers = [&] {
            for (const RecordField &field : recordFields())
                if (marks.isMarked(field) || form().history().isChanged(field))
                    return false;
            for (int offset = 0; offset < 400; ++offset)
                if (form().history().isByteChanged(offset))
                    return false;
            return true;
        };
        const auto revertAllDoesNothing = [&] {
            const int depth = form().history().stack().count();
            QTest::keyClick(&form(), Qt::Key_R, Qt::ControlModifier);
            return form().history().stack().count() == depth;
        };
        if (savedFirst) {
            form().mainControls().Edit9->setFocus();
            QTest::keyClicks(form().mainControls().Edit9, "7");
            savedBytes();
        }
        const QStringList before = controlContents(form());
        form().loadItem(m_dir->filePath("b.mgi"));
        const QStringList loaded = controlContents(form());

        pressUndo(&form());
        QCOMPARE(controlContents(form()), before);
        QVERIFY(nothingDiffers());
        QVERIFY(revertAllDoesNothing());
        QCOMPARE(controlContents(form()), before);

        pressRedo(&form());
        QCOMPARE(controlContents(form()), loaded);
        QVERIFY(nothingDiffers());
        QVERIFY(revertAllDoesNothing());

        // Undone again, an edit is marked against the earlier baseline alone.
        pressUndo(&form());
        form().mainControls().Edit10->setFocus();
        QTest::keyClicks(form().mainControls().Edit10, "3");
        QVERIFY(marks.isMarked(recordField(Field::MaxDmg)));
        QVERIFY(!marks.isMarked(recordField(Field::Graphic)));
        QVERIFY(!revertAllDoesNothing());
        QCOMPARE(controlContents(form()), before);
    }

    // The menu of a box or list, however it is asked for, undoes and redoes
    // by the window's history: the box's own history is never offered.
    void aBoxMenuOffersTheWindowsHistory_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("onTheArrow"); // a list's menu asked for beside its text
        QTest::newRow("a number box") << "Edit9" << false;
        QTest::newRow("a list's text") << "ComboBox3" << false;
        QTest::newRow("a list's arrow") << "ComboBox3" << true;
    }

    void aBoxMenuOffersTheWindowsHistory()
    {
        QFETCH(QString, control);
        QFETCH(bool, onTheArrow);
        QWidget *widget = form().controls().widget(control);
        auto *list = qobject_cast<QComboBox *>(widget);
        QLineEdit *text = list ? list->lineEdit() : qobject_cast<QLineEdit *>(widget);
        const QString loaded = text->text();
        widget->setFocus();
        text->end(false);
        QTest::keyClicks(widget, "5");
        QCOMPARE(text->text(), loaded + "5");

        QWidget *asked = onTheArrow ? widget : text;
        const QPoint at = onTheArrow ? QPoint(widget->width() - 4, widget->height() / 2) : text->rect().center();
        // The menu's own entries go with it: what it offered is read while it is open.
        QList<const QAction *> undoAndRedo;
        QStringList otherEntries;
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (action == form().history().undoAction() || action == form().history().redoAction())
                    undoAndRedo << action;
                else
                    otherEntries << action->text().remove(u'&').section(u'\t', 0, 0);
            }
            for (QAction *action : menu->actions())
                if (action->text().remove(u'&').startsWith(QStringLiteral("Undo")))
                    action->trigger();
            menu->close();
        });
        QContextMenuEvent ask(QContextMenuEvent::Mouse, at, asked->mapToGlobal(at));
        QApplication::sendEvent(asked, &ask);
        QCOMPARE(undoAndRedo, (QList<const QAction *>{form().history().undoAction(), form().history().redoAction()}));
        QVERIFY2(!otherEntries.contains(QStringLiteral("Undo")) && !otherEntries.contains(QStringLiteral("Redo")),
                 qPrintable(otherEntries.join(u',')));
        QCOMPARE(text->text(), loaded);
        // The window's redo goes on from there, once the window has the keys again.
        QApplication::setActiveWindow(&form());
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        pressRedo(widget);
        QCOMPARE(text->text(), loaded + "5");
    }

    // Start-up does not wait for the history; the first keystroke finds it there.
    void theHistoryWaitsForTheFirstInput()
    {
        TForm1 fresh;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        QVERIFY(!fresh.findChild<EditHistory *>());
        fresh.mainControls().Edit9->setFocus();
        QTest::keyClicks(fresh.mainControls().Edit9, "5");
        QVERIFY(fresh.findChild<EditHistory *>());
        QCOMPARE(fresh.history().stack().count(), 1);
        QTest::keyClick(fresh.mainControls().Edit9, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fresh.mainControls().Edit9->text(), QString());

        // The Bytes window's key is there from the first press too.
        TForm1 other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::keyClick(&other, Qt::Key_F2);
        const auto bytesWindows = [] {
            int shown = 0;
            for (QWidget *window : QApplication::topLevelWidgets())
                shown += window->objectName() == u"BytesWindow" && window->isVisible() ? 1 : 0;
            return shown;
        };
        QTRY_COMPARE(bytesWindows(), 1);
    }

    void aFailedLoadAddsNothing()
    {
        const int depth = form().history().stack().count();
        QVERIFY_THROWS_EXCEPTION(EditorError, form().loadItem(m_dir->filePath("short.mgi")));
        QCOMPARE(form().history().stack().count(), depth);
    }

    // One answer to Ctrl+Z: the box's own history never runs.
    void theKeysReachTheWindowsHistoryFromABoxAndFromNoBox()
    {
        QLineEdit *box = form().mainControls().Edit9;
        const QString loaded = box->text();
        box->setFocus();
        QTest::keyClicks(box, "5");
        pressUndo(box);
        QCOMPARE(box->text(), loaded);
        QCOMPARE(form().history().stack().index(), form().history().stack().count() - 1);
        pressRedo(box);
        QCOMPARE(box->text(), loaded + "5");

        form().mainControls().BitBtn1->setFocus();
        pressUndo(form().mainControls().BitBtn1);
        QCOMPARE(box->text(), loaded);
        // Undone as far as the history goes, the box has nothing of its own left.
        while (form().history().stack().canUndo())
            pressUndo(&form());
        const QString first = box->text();
        pressUndo(box);
        QCOMPARE(box->text(), first);
    }

    void marksShowWhatDiffersFromTheLastLoadOrSave()
    {
        const ChangeMarks &marks = form().changeMarks();
        const RecordField &minDmg = recordField(Field::MinDmg);
        QLineEdit *box = form().mainControls().Edit9;
        const auto markedFields = [&] {
            QStringList marked;
            for (const RecordField &field : recordFields())
                if (marks.isMarked(field))
                    marked << field.name();
            return marked;
        };
        QCOMPARE(markedFields(), QStringList());
        const QString loaded = box->text();

        box->setFocus();
        // A leading zero: another text of the same value, which a Save
        // stores as it stands.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClicks(box, "0");
        QCOMPARE(markedFields(), QStringList{"MinDmg"});
        QCOMPARE(box->accessibleDescription(), ChangeMarks::changedDescription());
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(markedFields(), QStringList());
        QCOMPARE(box->accessibleDescription(), QString());

        QTest::keyClicks(box, "9");
        savedBytes();
        QCOMPARE(markedFields(), QStringList());
        pressUndo(&form());
        QCOMPARE(box->text(), loaded);
        QCOMPARE(markedFields(), QStringList{"MinDmg"}); // it differs from what the Save left
        QVERIFY(marks.isMarked(minDmg));
        QCOMPARE(box->geometry().size(), form().mainControls().Edit10->geometry().size());
    }

    // A box whose text a Save would store otherwise, or not at all, says so
    // before any Save, in its mark, tooltip and description, and the Bytes
    // window says the same; the Save then stores just that.
    void boxesSayWhatASaveStores_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line"); // empty: stored as it stands
        QTest::addColumn<int>("offset");   // of a byte the Save then holds
        QTest::addColumn<int>("byte");
        QTest::newRow("a name with ł") << "Edit24"
                                       << "Kettle ł"
                                       << "a Save stores ? for ł" << 160 << int('?');
        QTest::newRow("two letters no byte holds, twice") << "Edit25"
                                                          << "ł☆ł"
                                                          << "a Save stores ? for ł, ? for ☆" << 90 << int('?');
        QTest::newRow("a name of Latin-1 letters") << "Edit24"
                                                   << "Kettle é"
                                                   << "" << 160 << 0xE9;
        QTest::newRow("Strength 300") << "Edit2"
                                      << "300"
                                      << "a Save stores 44" << 380 << 44;
        QTest::newRow("two bytes -1") << "Edit9"
                                      << "-1"
                                      << "a Save stores 255" << 232 << 255;
        QTest::newRow("Absorbed 256") << "Edit32"
                                      << "256"
                                      << "a Save stores 0" << 324 << 255;
        QTest::newRow("$FF in one byte") << "Edit2"
                                         << "$FF"
                                         << "" << 380 << 255;
        QTest::newRow("a leading zero") << "Edit2"
                                        << "012"
                                        << "" << 380 << 12;
        QTest::newRow("12x") << "Edit2"
                             << "12x"
                             << "not an integer: a Save stops here" << -1 << 0;
        QTest::newRow("an emptied box") << "Edit9"
                                        << ""
                                        << "not an integer: a Save stops here" << -1 << 0;
    }

    void boxesSayWhatASaveStores()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(int, offset);
        QFETCH(int, byte);
        auto *edit = form().controls().get<QLineEdit>(box);
        const RecordField *field = form().history().fieldOf(edit);
        edit->setFocus();
        edit->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            typeText(edit, typed);
        QCOMPARE(edit->text(), typed);

        const ChangeMarks &marks = form().changeMarks();
        QCOMPARE(marks.saveNote(*field), line);
        auto *mark = edit->findChild<QWidget *>(box + QStringLiteral("StoresOtherwise"));
        QCOMPARE(mark && mark->isVisible(), !line.isEmpty());
        QCOMPARE(edit->accessibleDescription().contains(line), true);
        const QString tip = shownToolTip(edit);
        QVERIFY2(line.isEmpty() ? !tip.contains(u"a Save") : tip.endsWith(line), qPrintable(tip));
        BytesWindow *bytes = form().showBytesWindow();
        const QString hovered = bytes->model().describe(field->offset);
        QVERIFY2(line.isEmpty() || line.startsWith(u"not") || hovered.contains(line), qPrintable(hovered));
        bytes->close();

        if (offset < 0)
            return;
        QCOMPARE(quint8(savedBytes().at(offset)), quint8(byte));
        // The box still shows what was typed, and still says what the file holds.
        QCOMPARE(edit->text(), typed);
        QCOMPARE(marks.saveNote(*field), line);
    }

    void revertIsAStepOfTheHistory()
    {
        QLineEdit *box = form().mainControls().Edit9;
        const QString loaded = box->text();
        box->setFocus();
        QTest::keyClicks(box, "3");
        QTest::mouseClick(form().mainControls().CheckBox1, Qt::LeftButton);
        form().history().revert(recordField(Field::MinDmg));
        QCOMPARE(box->text(), loaded);
        QVERIFY(form().history().isChanged(recordField(Field::Identified)));
        pressUndo(&form());
        QCOMPARE(box->text(), loaded + "3");
        form().history().revertAll();
        QCOMPARE(box->text(), loaded);
        QVERIFY(!form().history().isChanged(recordField(Field::Identified)));
        pressUndo(&form());
        QCOMPARE(box->text(), loaded + "3");
    }
};

QTEST_MAIN(EditHistoryTest)
#include "tst_edithistory.moc"
