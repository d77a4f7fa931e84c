#include "tests/support/CodedListLayout.h"
#include "tests/support/CommandDriver.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/BytesModel.h"
#include "ui/BytesWindow.h"
#include "ui/ChangeMarks.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <memory>

// The window system's entry for a wheel turned, which QtGui exports without
// installing its header.
class QWindowSystemInterface
{
public:
    static bool handleWheelEvent(QWindow *window, const QPointF &local, const QPointF &global, QPoint pixelDelta,
                                 QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                                 Qt::MouseEventSource source);
};

namespace {

const CodedListLayout &layoutOf(const QString &control)
{
    for (const CodedListLayout &list : codedListLayout)
        if (control == QLatin1String(list.control))
            return list;
    qFatal("no coded list %s", qPrintable(control));
}

// The lines of the default name list that a list with fixed lines offers
// and that hold the text, in their order in the file.
QStringList linesHolding(const QString &text, const CodedListLayout &list)
{
    QStringList lines = QString::fromLatin1(contentsOf(defaultNameListPath())).split(u'\n');
    lines = lines.mid(list.first, list.lastFilled - list.first + 1);
    QStringList holding;
    for (const QString &line : lines)
        if (line.toLower().contains(text.toLower()))
            holding << line;
    return holding;
}

QStringList rowsOf(const QAbstractItemView *view)
{
    QStringList rows;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        rows << view->model()->index(row, 0).data().toString();
    return rows;
}

// What the list's tooltip shows when the mouse rests on it.
QString shownToolTip(QWidget *widget)
{
    QToolTip::hideText();
    const QPoint at = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Turns the mouse wheel over the widget as the window system reports it, so
// that Qt gives it to the widget under the pointer, and from there to what
// holds it, as it does a user's. Qt's test library turns no wheel.
void turnWheel(QWidget *over, int notchesDown)
{
    const QPointF at = QPointF(over->rect().center());
    QWidget *window = over->window();
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), over->mapTo(window, at), over->mapToGlobal(at),
                                             QPoint(), QPoint(0, -120 * notchesDown), Qt::NoModifier, Qt::NoScrollPhase,
                                             Qt::MouseEventNotSynthesized);
    QCoreApplication::processEvents();
}

QAbstractItemView *topLevelView(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            return qobject_cast<QAbstractItemView *>(widget);
    return nullptr;
}

} // namespace

class CodedListSearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    std::unique_ptr<TForm1> m_form;

    QComboBox *box(const QString &name) const { return m_form->findChild<QComboBox *>(name); }

    QAbstractItemView *searchList(const QString &boxName) const
    {
        return topLevelView(boxName + QStringLiteral("Search"));
    }

    // Keys go to the window, as the user's do, so that the search list takes
    // them while it is open.
    void press(Qt::Key key) { QTest::keyClick(m_form->windowHandle(), key); }
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(m_form->windowHandle(), c.toLatin1());
    }

    // The window is active again once the Load's dialog has gone. What is
    // typed then replaces what the box shows, as after a Tab into it.
    bool startTypingIn(const QString &boxName)
    {
        m_form->activateWindow();
        box(boxName)->setFocus();
        if (!QTest::qWaitFor([&] { return box(boxName)->lineEdit()->hasFocus(); }))
            return false;
        box(boxName)->lineEdit()->selectAll();
        return true;
    }

    void openWindowAndLoad(const QByteArray &nameList)
    {
        m_form.reset();
        m_dir->write("Data.txt", nameList);
        m_form = std::make_unique<TForm1>();
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_dir->write("item.mgi", patternBytes(400, 90));
        loadThroughDialog(*m_form, m_dir->filePath("item.mgi"));
    }

    QByteArray saved()
    {
        saveThroughDialog(*m_form, m_dir->filePath("saved.mgi"));
        return contentsOf(m_dir->filePath("saved.mgi"));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        openWindowAndLoad(contentsOf(defaultNameListPath()));
    }

    void cleanup()
    {
        m_form.reset();
        m_dir.reset();
        VERIFY_MODAL_ANSWERS_SETTLED();
    }

    void nothingIsMadeBeforeTheFirstKeystroke()
    {
        for (const CodedListLayout &list : codedListLayout) {
            const QString name = QString::fromLatin1(list.control);
            QVERIFY2(!searchList(name), list.control);
            QVERIFY2(box(name)->findChildren<QCompleter *>().isEmpty(), list.control);
        }
        QVERIFY(startTypingIn("ComboBox3"));
        type("s");
        QAbstractItemView *list = searchList("ComboBox3");
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->accessibleName(), QStringLiteral("Graphic: entries found"));
        // The other boxes still have none.
        QVERIFY(!searchList("ComboBox2"));
        QVERIFY(box("ComboBox2")->findChildren<QCompleter *>().isEmpty());
    }

    void offersTheEntriesThatHoldTheTypedText_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Graphic: sci, within a name") << "ComboBox3"
                                                     << "sci";
        QTest::newRow("Graphic: SWORD, whatever the case") << "ComboBox3"
                                                           << "SWORD";
        QTest::newRow("Graphic: 1f, a code") << "ComboBox3"
                                             << "1f";
        QTest::newRow("Graphic: a, more than the list shows at once") << "ComboBox3"
                                                                      << "a";
        QTest::newRow("Spell: a space, across code and name") << "ComboBox7"
                                                              << "1 ";
        QTest::newRow("Class: A, in two names of four") << "ComboBox2"
                                                        << "A";
    }

    void offersTheEntriesThatHoldTheTypedText()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        const QStringList expected = linesHolding(typed, layoutOf(control));
        QVERIFY(!expected.isEmpty());
        QVERIFY(expected.size() < box(control)->count());

        QVERIFY(startTypingIn(control));
        type(typed);
        QAbstractItemView *list = searchList(control);
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(rowsOf(list), expected);
        QCOMPARE(box(control)->currentText(), typed);
        // Under the box, from its left edge, and at least as wide.
        const QRect boxOnScreen(box(control)->mapToGlobal(QPoint(0, 0)), box(control)->size());
        QCOMPARE(list->geometry().topLeft(), boxOnScreen.bottomLeft() + QPoint(0, 1));
        QVERIFY(list->width() >= boxOnScreen.width());
    }

    // A name longer than the box is wide is shown whole, as in the drop-down.
    void aLongNameCanBeReadInFull()
    {
        QByteArray nameList = contentsOf(defaultNameListPath());
        const QByteArray longName = "04 Throwing knife, balanced for the off hand";
        nameList.replace("04 Throwing knife", longName);
        openWindowAndLoad(nameList);
        QVERIFY(startTypingIn("ComboBox3"));
        type("knife");
        QAbstractItemView *list = searchList("ComboBox3");
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(rowsOf(list).first(), QString::fromLatin1(longName));
        QVERIFY(list->fontMetrics().horizontalAdvance(QString::fromLatin1(longName)) > box("ComboBox3")->width());
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QString text = list->model()->index(row, 0).data().toString();
            QVERIFY2(list->viewport()->width() >= list->fontMetrics().horizontalAdvance(text), qPrintable(text));
        }
    }

    // Moving in the list shows nothing in the box; typing on searches again
    // and Enter takes the entry the user moved to.
    void enterTakesTheEntryAndSaveStoresItsCode()
    {
        const QStringList swords = linesHolding("sword", layoutOf("ComboBox3"));
        QVERIFY(swords.size() >= 3);
        QVERIFY(startTypingIn("ComboBox3"));
        type("swo");
        press(Qt::Key_Down);
        QCOMPARE(box("ComboBox3")->currentText(), QStringLiteral("swo"));
        type("rd");
        QAbstractItemView *list = searchList("ComboBox3");
        QCOMPARE(rowsOf(list), swords);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(list->currentIndex().data().toString(), swords[1]);
        QCOMPARE(box("ComboBox3")->currentText(), QStringLiteral("sword"));

        press(Qt::Key_Return);
        QCOMPARE(box("ComboBox3")->currentText(), swords[1]);
        QCOMPARE(box("ComboBox3")->currentIndex(), box("ComboBox3")->findText(swords[1]));
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(saved().at(220), char(swords[1].left(2).toInt(nullptr, 16)));
    }

    // Tab takes the entry moved to, as Enter does, and the focus goes on.
    void tabTakesTheEntryMovedTo()
    {
        const QStringList swords = linesHolding("sword", layoutOf("ComboBox3"));
        QVERIFY(swords.size() >= 3);
        QVERIFY(startTypingIn("ComboBox3"));
        type("sword");
        QAbstractItemView *list = searchList("ComboBox3");
        QTRY_VERIFY(list->isVisible());
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Tab);
        QCOMPARE(box("ComboBox3")->currentText(), swords[1]);
        QTRY_VERIFY(!list->isVisible());
        QTRY_VERIFY(!box("ComboBox3")->lineEdit()->hasFocus());
        QCOMPARE(saved().at(220), char(swords[1].left(2).toInt(nullptr, 16)));
    }

    // Taking an entry is a step of the window's history, apart from the typing before it.
    void anEntryTakenIsAStepOfTheHistory()
    {
        const QString loaded = box("ComboBox3")->currentText();
        QVERIFY(startTypingIn("ComboBox3"));
        type("swo");
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        const QString taken = box("ComboBox3")->currentText();
        QTRY_VERIFY(!searchList("ComboBox3")->isVisible());
        QVERIFY(taken.contains(QStringLiteral("swo"), Qt::CaseInsensitive) && taken != QStringLiteral("swo"));
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box("ComboBox3")->currentText(), QStringLiteral("swo"));
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box("ComboBox3")->currentText(), loaded);
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(box("ComboBox3")->currentText(), taken);
    }

    void aClickTakesTheEntry()
    {
        const QStringList swords = linesHolding("sword", layoutOf("ComboBox3"));
        QVERIFY(startTypingIn("ComboBox3"));
        type("sword");
        QAbstractItemView *list = searchList("ComboBox3");
        QTRY_VERIFY(list->isVisible());
        const QRect third = list->visualRect(list->model()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(box("ComboBox3")->currentText(), swords[2]);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(saved().at(220), char(swords[2].left(2).toInt(nullptr, 16)));
    }

    void closingTheListWithoutTakingLeavesTheTypedText_data()
    {
        QTest::addColumn<bool>("movedToAnEntry");
        QTest::addColumn<int>("closingKey");
        QTest::newRow("Escape after moving to an entry") << true << int(Qt::Key_Escape);
        QTest::newRow("Escape at once") << false << int(Qt::Key_Escape);
        QTest::newRow("Enter before moving to any entry") << false << int(Qt::Key_Return);
    }

    void closingTheListWithoutTakingLeavesTheTypedText()
    {
        QFETCH(bool, movedToAnEntry);
        QFETCH(int, closingKey);
        const int shownEntry = box("ComboBox3")->currentIndex();
        QVERIFY(startTypingIn("ComboBox3"));
        type("sword");
        QAbstractItemView *list = searchList("ComboBox3");
        QTRY_VERIFY(list->isVisible());
        if (movedToAnEntry)
            press(Qt::Key_Down);
        press(Qt::Key(closingKey));
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box("ComboBox3")->currentText(), QStringLiteral("sword"));
        QCOMPARE(box("ComboBox3")->currentIndex(), shownEntry);
        QVERIFY(box("ComboBox3")->lineEdit()->hasFocus());
    }

    // Enter and Tab take the entry that the typed text names, or the one
    // entry the search finds for it; any other text stays as typed, and a
    // Save then stores the code it begins with or keeps the record's.
    void enterOrTabTakesTheEntryTheTextNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("taken"); // empty: the typed text stays
        const int enter = Qt::Key_Return;
        const int tab = Qt::Key_Tab;
        QTest::newRow("a name, Enter") << "scimitar" << enter << "0A Scimitar";
        QTest::newRow("a name in capitals, Tab") << "SCYTHE" << tab << "2E Scythe";
        QTest::newRow("a name that two entries hold") << "club" << enter << "19 Club";
        QTest::newRow("a code in lower case") << "0a" << enter << "0A Scimitar";
        QTest::newRow("a code, Tab") << "1F" << tab << "1F War hammer";
        QTest::newRow("part of one entry") << "scim" << tab << "0A Scimitar";
        QTest::newRow("part of two entries") << "dag" << tab << "";
        QTest::newRow("part of none") << "xyz" << enter << "";
        QTest::newRow("a name, Escape") << "scythe" << int(Qt::Key_Escape) << "";
        QTest::newRow("a code, Escape") << "1F" << int(Qt::Key_Escape) << "";
    }

    void enterOrTabTakesTheEntryTheTextNames()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, taken);
        const char held = char(m_form->itemData()[220]);
        QVERIFY(startTypingIn("ComboBox3"));
        type(typed);
        press(Qt::Key(key));
        QCOMPARE(box("ComboBox3")->currentText(), taken.isEmpty() ? typed : taken);
        QCOMPARE(box("ComboBox3")->lineEdit()->hasFocus(), key != Qt::Key_Tab);
        const QString code = (taken.isEmpty() ? typed : taken).left(2);
        const bool isCode = code.size() == 2 && QStringLiteral("0123456789ABCDEF").contains(code[0])
                            && QStringLiteral("0123456789ABCDEF").contains(code[1]);
        QCOMPARE(saved().at(220), isCode ? char(code.toInt(nullptr, 16)) : held);
    }

    // A text that is no entry is marked beside the list's own tooltip and
    // description, with what a Save does with it; the Bytes window shows
    // the byte that Save writes.
    void aTextThatIsNoEntryIsMarked()
    {
        QComboBox *graphic = box("ComboBox3");
        const QString ownTip = graphic->toolTip();
        const QRect placed = graphic->geometry();
        const QString held =
            QStringLiteral("%1").arg(quint8(m_form->itemData()[220]), 2, 16, QLatin1Char('0')).toUpper();
        QVERIFY(graphic->currentText().left(2) != u"2E"); // a Scythe is taken below: it must be a change
        const BytesModel &bytes = m_form->showBytesWindow()->model();

        const auto typeAndLeave = [&](const char *text) {
            QVERIFY(startTypingIn("ComboBox3"));
            type(QString::fromLatin1(text));
            press(Qt::Key_Escape);
            QTest::mouseClick(m_form->mainControls().Edit9, Qt::LeftButton);
            QCOMPARE(graphic->currentText(), QString::fromLatin1(text));
        };
        const auto markShows = [&](const QString &line) {
            QWidget *mark = graphic->findChild<QWidget *>(QStringLiteral("ComboBox3NotAnEntry"));
            QVERIFY(mark && mark->isVisible());
            QCOMPARE(mark->focusPolicy(), Qt::NoFocus);
            QVERIFY(graphic->rect().contains(mark->geometry()));
            QCOMPARE(graphic->geometry(), placed);
            QCOMPARE(shownToolTip(graphic), ownTip + u'\n' + line);
            QCOMPARE(graphic->toolTip(), ownTip);
            QCOMPARE(graphic->accessibleDescription(), ChangeMarks::changedDescription() + u'\n' + line);
            QVERIFY2(bytes.describe(220).contains(line), qPrintable(bytes.describe(220)));
        };

        typeAndLeave("1F");
        markShows(QStringLiteral("not an entry of this list: a Save stores 1F"));
        QCOMPARE(bytes.bytes().at(220), char(0x1F));

        typeAndLeave("dag");
        markShows(QStringLiteral("not an entry of this list: a Save keeps ") + held);
        QCOMPARE(quint8(bytes.bytes().at(220)), held.toUInt(nullptr, 16));

        // An empty text is no entry either.
        QVERIFY(startTypingIn("ComboBox3"));
        press(Qt::Key_Backspace);
        QTest::mouseClick(m_form->mainControls().Edit9, Qt::LeftButton);
        QCOMPARE(graphic->currentText(), QString());
        markShows(QStringLiteral("not an entry of this list: a Save keeps ") + held);

        // Taken as an entry, the text is marked as changed alone.
        QVERIFY(startTypingIn("ComboBox3"));
        type("scythe");
        press(Qt::Key_Tab);
        QCOMPARE(graphic->currentText(), QStringLiteral("2E Scythe"));
        QVERIFY(!graphic->findChild<QWidget *>(QStringLiteral("ComboBox3NotAnEntry"))->isVisible());
        QCOMPARE(shownToolTip(graphic), ownTip);
        QCOMPARE(graphic->accessibleDescription(), ChangeMarks::changedDescription());
        QCOMPARE(bytes.bytes().at(220), char(0x2E));
    }

    // Before any Load the lists have no entries: what is typed is not marked.
    void aListWithoutEntriesIsNotMarked()
    {
        TForm1 fresh;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        QComboBox *graphic = fresh.mainControls().ComboBox3;
        graphic->setFocus();
        QTest::keyClicks(graphic, "dag");
        QTest::keyClick(graphic, Qt::Key_Tab);
        QCOMPARE(graphic->currentText(), QStringLiteral("dag"));
        QVERIFY(!graphic->findChild<QWidget *>(QStringLiteral("ComboBox3NotAnEntry")));
        QCOMPARE(fresh.changeMarks().notAnEntryLine(recordField(Field::Graphic)), QString());
        QCOMPARE(shownToolTip(graphic), graphic->toolTip());
    }

    // The wheel over a list that has not the focus scrolls the window and
    // leaves the list as it is; with the focus, it turns the list.
    void theWheelTurnsOnlyTheListWithTheFocus()
    {
        QComboBox *place = box("ComboBox1");
        auto *scroller = m_form->findChild<QScrollArea *>();
        m_form->resize(m_form->width(), place->geometry().bottom() + 60);
        QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
        QVERIFY(place->count() > 2);
        place->setCurrentIndex(0);
        const QString before = place->currentText();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_form->mainControls().Edit9->setFocus();

        turnWheel(place, 2);
        QCOMPARE(place->currentText(), before);
        QVERIFY(scroller->verticalScrollBar()->value() > 0);
        QVERIFY(m_form->mainControls().Edit9->hasFocus());

        place->setFocus();
        turnWheel(place, 1);
        QCOMPARE(place->currentText(), place->itemText(1));
    }

    void emptyingTheBoxClosesTheList()
    {
        QVERIFY(startTypingIn("ComboBox3"));
        type("sw");
        QAbstractItemView *list = searchList("ComboBox3");
        QTRY_VERIFY(list->isVisible());
        press(Qt::Key_Backspace);
        QVERIFY(list->isVisible());
        press(Qt::Key_Backspace);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box("ComboBox3")->currentText(), QString());
    }
};

QTEST_MAIN(CodedListSearchTest)
#include "tst_codedlistsearch.moc"
