/*
 * Qt Test checks of the TForm1 window: its start-up state, control names, captions, scaled
 * geometry and fonts, Tab order, radio group, typing limits, combo and key handling, and the item
 * file dialogs. Before each test, init gives it a fresh temporary working directory holding a copy
 * of the default name list as Data.txt, plus a new, shown and active window. Cleanup destroys both
 * and then runs the modal-answer check. Dialogs are answered by whenModalShows handlers,
 * registered before the call that opens the dialog. tabThroughOnce collects the Tab stops, and
 * designedStops compares them with tabOrderWithoutRadio, allowing for controls that appear only in
 * recordLayout.
 */
#include "record/KindDescriptors.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/RecordLayout.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ItemFileDialog.h"
#include "ui/LayoutScale.h"
#include "ui/TypingLimitEdit.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The four push buttons, in the order used for the click spies and for the Enter and Space rows.
const QStringList buttonNames{"BitBtn1", "BitBtn2", "Button1", "Button2"};

// The order in which Tab visits the controls while no radio button is checked.
QStringList tabOrderWithoutRadio()
{
    // The top band comes first: names, price, then the four buttons. No radio button appears here
    // because an unchecked group gives Tab no stop.
    QStringList order{"Edit24", "Edit30", "Edit25", "Edit31", "BitBtn1", "BitBtn2", "Button1", "Button2"};
    // The remaining stops, in visiting order, are appended one by one, converted from Latin-1
    // names.
    for (const char *name :
         {"Edit9",     "Edit10",    "Edit11",    "Edit12",    "Edit13",    "Edit14",     "Edit15",    "Edit29",
          "Edit2",     "Edit3",     "Edit4",     "Edit5",     "Edit6",     "Edit7",      "Edit8",     "Edit1",
          "Edit21",    "Edit22",    "Edit23",    "Edit32",    "Edit27",    "Edit28",     "Edit26",    "Edit16",
          "Edit17",    "Edit18",    "Edit19",    "Edit20",    "ComboBox1", "ComboBox2",  "ComboBox3", "ComboBox4",
          "ComboBox5", "ComboBox6", "ComboBox7", "ComboBox8", "ComboBox9", "ComboBox10", "CheckBox1"})
        order << QString::fromLatin1(name);
    return order;
}

// The stops Tab made, less the boxes of fields the record has gained since
// the window was designed (rows of RecordLayout.h whose control the designed
// order does not name): each of those must be met once, anywhere.
QStringList designedStops(QStringList visited)
{
    // Each recordLayout control that the designed order leaves out, other than radio buttons, is
    // checked here. Radios are skipped because tabOrderStopsOnlyAtTheCheckedRadio puts the checked
    // one into its expected list itself.
    const QStringList designed = tabOrderWithoutRadio();
    for (const LayoutRow &row : recordLayout) {
        const QString control = QString::fromLatin1(row.control);
        if (designed.contains(control) || control.startsWith(u"RadioButton"))
            continue;
        // A control met exactly once is dropped. If it was met zero or several times, a note such
        // as "X met 2 times" is appended instead. The comparison then fails and names the control.
        if (visited.count(control) == 1)
            visited.removeOne(control);
        else
            visited << control + QStringLiteral(" met %1 times").arg(visited.count(control));
    }
    // What is left should equal tabOrderWithoutRadio exactly, entry for entry and in order.
    return visited;
}

// How many fields a box shows (the names and numbers), and how many a list.
qsizetype fieldsShownBy(bool list)
{
    // With list true, this counts coded fields, which are the combo boxes. With list false, it
    // counts fields whose kind takes text, which are the line edits.
    // startsEmptyWithFocusInFirstNameBox checks the found controls against these counts.
    const auto fields = recordFields();
    return std::count_if(fields.begin(), fields.end(), [list](const RecordField &field) {
        return list ? field.isCoded() : kindOf(field).takesText();
    });
}

} // namespace

// Each test case gets its own working directory and window, created in init and destroyed in
// cleanup.
class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    // Null outside a test case; form() dereferences it without checking.
    std::unique_ptr<TForm1> m_form;

    TForm1 &form() { return *m_form; }

    template <typename T = QWidget>
    T *control(const QString &name)
    {
        // Looks the name up in the window's control registry, typed as T.
        T *widget = m_form->controls().get<T>(name);
        // A missing or wrongly typed control stops the whole run with qFatal, instead of failing
        // later on a null pointer.
        if (!widget)
            qFatal("no control %s of the expected kind", qPrintable(name));
        return widget;
    }

    QString focusedControl() const
    {
        // Walks up from the focus widget to the first ancestor that the registry knows under its
        // own object name. Focus inside a combo's line edit is therefore reported as the combo.
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (m_form->controls().widget(w->objectName()) == w)
                return w->objectName();
        // Empty when focus is on nothing the registry names.
        return QString();
    }

    QStringList tabThroughOnce()
    {
        // Every walk starts from the first name box, so the list begins with Edit24.
        control("Edit24")->setFocus();
        QStringList visited{focusedControl()};
        // Tab is pressed at most 60 times. The walk stops when focus comes back to Edit24, so each
        // stop is listed once. The cap ends the walk if focus never comes back.
        for (int i = 0; i < 60; ++i) {
            // The key goes to the widget that really has focus, which may be a child such as a
            // combo's line edit.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = focusedControl();
            if (name == visited.first())
                break;
            visited << name;
        }
        return visited;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        // The name list is copied before the window is built. Without Data.txt, start-up would
        // show an error box before the window appears.
        QVERIFY(QFile::copy(defaultNameListPath(), m_dir->filePath("Data.txt")));
        m_form = std::make_unique<TForm1>();
        m_form->show();
        m_form->activateWindow();
        // The window must be active, not just exposed, for the focus and key tests to reach its
        // controls.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup()
    {
        // The window goes first, so its dialogs are gone before the directory they point into is
        // removed.
        m_form.reset();
        m_dir.reset();
        // Runs last, after the window and its dialogs are destroyed.
        VERIFY_MODAL_ANSWERS_SETTLED();
    }

    void windowCaptionFrameAndPlace()
    {
        QCOMPARE(form().objectName(), QStringLiteral("Form1"));
        QCOMPARE(form().windowTitle(), QStringLiteral("Kestrel Vane's Marrowgate item Editor v0.8b"));
        const Qt::WindowFlags flags = form().windowFlags();
        // Maximising is not offered, while minimise, close and the system menu are.
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        const LayoutScale scale = LayoutScale::forFont(form().font());
        // The frame's place is fixed in pixels, but its size is scaled with the window font.
        QCOMPARE(form().frameGeometry(), QRect(113, 39, scale(617), scale(490)));
    }

    void startsEmptyWithFocusInFirstNameBox()
    {
        QCOMPARE(focusedControl(), QStringLiteral("Edit24"));
        // The counts keep the loops from passing over no control at all.
        const auto edits = form().findChildren<QLineEdit *>(QRegularExpression("^Edit"));
        // Comparing counts with the record's fields means the emptiness loops below cannot pass by
        // finding no controls.
        QCOMPARE(edits.size(), fieldsShownBy(false));
        for (QLineEdit *edit : edits)
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        const auto combos = form().findChildren<QComboBox *>(QRegularExpression("^ComboBox"));
        QCOMPARE(combos.size(), fieldsShownBy(true));
        for (QComboBox *combo : combos)
            QVERIFY2(combo->count() == 0 && combo->currentText().isEmpty(), qPrintable(combo->objectName()));
        const auto radios = form().findChildren<QRadioButton *>();
        // Exactly three radio buttons exist, and none starts checked.
        QCOMPARE(radios.size(), 3);
        for (QRadioButton *radio : radios)
            QVERIFY(!radio->isChecked());
        QVERIFY(!control<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(!control<QCheckBox>("CheckBox1")->isTristate());
    }

    void everyControlHasItsComponentName()
    {
        // Each pattern accepts only the numbers in its range. Each count equals the size of that
        // range: 40 labels, 32 edits, 10 combos, 3 radios and 5 bevels.
        QCOMPARE(form().findChildren<QLabel *>(QRegularExpression("^Label([1-9]|[1-3][0-9]|40)$")).size(), 40);
        QCOMPARE(form().findChildren<QLineEdit *>(QRegularExpression("^Edit([1-9]|[12][0-9]|3[0-2])$")).size(), 32);
        QCOMPARE(form().findChildren<QComboBox *>(QRegularExpression("^ComboBox([1-9]|10)$")).size(), 10);
        QCOMPARE(form().findChildren<QRadioButton *>(QRegularExpression("^RadioButton[1-3]$")).size(), 3);
        QCOMPARE(form().findChildren<QFrame *>(QRegularExpression("^Bevel[1-5]$")).size(), 5);
        for (const QString &name : buttonNames)
            QVERIFY(form().findChild<QPushButton *>(name));
        QVERIFY(form().findChild<QFrame *>("Panel1"));
        QVERIFY(form().findChild<QCheckBox *>("CheckBox1"));
    }

    // A file dialog costs as much to build as the whole window; it is made
    // the first time it is needed, under its component name.
    void theFileDialogsAreMadeWhenFirstNeeded()
    {
        TForm1 &window = form();
        // No file dialog exists until one is asked for.
        QVERIFY(!window.findChild<QFileDialog *>());
        QFileDialog *open = window.openDialog();
        QFileDialog *save = window.saveDialog();
        QCOMPARE(open, window.findChild<QFileDialog *>("OpenDialog1"));
        QCOMPARE(save, window.findChild<QFileDialog *>("SaveDialog1"));
        // Later calls hand back the same dialogs, so only two ever exist.
        QCOMPARE(window.openDialog(), open);
        QCOMPARE(window.saveDialog(), save);
        QCOMPARE(window.findChildren<QFileDialog *>().size(), 2);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Pairs of control name and expected caption. Trailing spaces and odd spellings are part
        // of the expected text.
        const char *rows[][2] = {
            {"Label30", "Name n Price"}, {"Label31", "UnID N n P"},   {"BitBtn1", "Load"},
            {"BitBtn2", "Save"},         {"Button1", "About"},        {"Button2", "Exit"},
            {"Label9", "Min Dmg"},       {"Label14", "Max Charg"},    {"Label39", "+Spell Lv"},
            {"Label2", "Strength : "},   {"Label3", "Magic :"},       {"Label4", "Dexterity :"},
            {"Label8", "+ Vitality"},    {"Label32", "+ % To Dmg"},   {"Label35", "+ % /10 Light"},
            {"Label40", "Dmg Apsorbed"}, {"Label36", "? "},           {"Label16", "Res Fire"},
            {"Label19", "+ Mana"},       {"Label1", "Equip place"},   {"Label21", "Class"},
            {"Label22", "Graphic"},      {"Label23", "Prefix"},       {"Label24", "Sufix"},
            {"Label27", "Magic Spec. "}, {"Label28", "Combat Spec."}, {"Label29", "Addit. Damage"},
            {"RadioButton1", "Normal"},  {"RadioButton2", "Magic"},   {"RadioButton3", "U-u-unique"},
            {"CheckBox1", "Identified"},
        };
        // Each row is named after its control, so a failure names the control.
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }

    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // A label is compared by its text. Any other widget is compared by its button text.
        QWidget *widget = control(name);
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), caption);
        else
            QCOMPARE(qobject_cast<QAbstractButton *>(widget)->text(), caption);
    }

    void placesAndSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("design");
        // Rectangles are in design units. placesAndSizes scales them with the window font before
        // comparing.
        QTest::newRow("name box") << "Edit24" << QRect(80, 8, 337, 21);
        QTest::newRow("unidentified name box") << "Edit25" << QRect(80, 40, 337, 21);
        QTest::newRow("price box") << "Edit30" << QRect(424, 8, 73, 21);
        QTest::newRow("Save button") << "BitBtn2" << QRect(552, 8, 41, 25);
        QTest::newRow("Exit button") << "Button2" << QRect(552, 40, 41, 25);
        QTest::newRow("left column, after the wider step") << "Edit29" << QRect(64, 264, 121, 21);
        QTest::newRow("left column, last row") << "Edit8" << QRect(64, 432, 121, 21);
        QTest::newRow("middle column, last row") << "Edit26" << QRect(280, 256, 121, 21);
        QTest::newRow("right column combo") << "ComboBox3" << QRect(472, 256, 121, 21);
        QTest::newRow("affix combo") << "ComboBox5" << QRect(280, 312, 313, 21);
        QTest::newRow("narrow combo") << "ComboBox10" << QRect(280, 432, 145, 21);
        QTest::newRow("panel") << "Panel1" << QRect(440, 336, 137, 81);
        QTest::newRow("radio inside the panel") << "RadioButton3" << QRect(8, 56, 113, 17);
        QTest::newRow("check box") << "CheckBox1" << QRect(440, 432, 97, 17);
        QTest::newRow("top band bevel") << "Bevel5" << QRect(8, 0, 593, 73);
        QTest::newRow("lower band bevel") << "Bevel4" << QRect(200, 288, 401, 169);
    }

    void placesAndSizes()
    {
        QFETCH(QString, name);
        QFETCH(QRect, design);
        const LayoutScale scale = LayoutScale::forFont(form().font());
        // Place and size are both scaled, so the layout grows or shrinks as a whole with the text
        // height.
        QCOMPARE(control(name)->geometry(), scale(design));
    }

    void labelsAreAsWideAsTheirTextAndLevelWithTheBoxBottom_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("designPlace");
        QTest::newRow("top band") << "Label31" << QPoint(8, 48);
        QTest::newRow("left column") << "Label39" << QPoint(8, 272);
        QTest::newRow("middle column") << "Label40" << QPoint(200, 192);
        QTest::newRow("right column") << "Label22" << QPoint(416, 264);
        QTest::newRow("lower band") << "Label29" << QPoint(200, 440);
    }

    void labelsAreAsWideAsTheirTextAndLevelWithTheBoxBottom()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, designPlace);
        const LayoutScale scale = LayoutScale::forFont(form().font());
        auto *label = control<QLabel>(name);
        // The position and the 13-unit height are scaled. The width equals the text's advance
        // exactly, with no margin.
        QCOMPARE(label->pos(), QPoint(scale(designPlace.x()), scale(designPlace.y())));
        QCOMPARE(label->height(), scale(13));
        QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }

    void everyControlUsesTheWindowFont()
    {
        // The window font has an 11-pixel size, and every numbered control must carry that same
        // font.
        QCOMPARE(form().font().pixelSize(), 11);
        for (QWidget *widget : form().findChildren<QWidget *>(
                 QRegularExpression("^(Label|Edit|ComboBox|RadioButton|CheckBox|BitBtn|Button)[0-9]+$")))
            QVERIFY2(widget->font() == form().font(), qPrintable(widget->objectName()));
    }

    // The window's font is lent to the application while the controls are
    // made; message boxes and file dialogs opened later keep the desktop's.
    void buildingAWindowLeavesTheApplicationFont()
    {
        // The desktop font taken before building must differ from the window's. Otherwise the
        // check below could not tell them apart.
        const QFont before = QGuiApplication::font();
        QVERIFY(before != form().font());
        // Building a second window must hand the application its previous font back.
        const TForm1 another;
        QCOMPARE(QGuiApplication::font(), before);
        QVERIFY(QGuiApplication::font() != another.font());
    }

    void tabOrderWithNoRadioChecked() { QCOMPARE(designedStops(tabThroughOnce()), tabOrderWithoutRadio()); }

    void tabOrderStopsOnlyAtTheCheckedRadio_data()
    {
        QTest::addColumn<QString>("checked");
        QTest::newRow("first") << "RadioButton1";
        QTest::newRow("second") << "RadioButton2";
        QTest::newRow("third") << "RadioButton3";
    }

    void tabOrderStopsOnlyAtTheCheckedRadio()
    {
        QFETCH(QString, checked);
        // RadioButton2 is checked first, so the first and third rows move the check away from
        // another radio. The second row re-checks the same one.
        control<QRadioButton>("RadioButton2")->setChecked(true);
        control<QRadioButton>(checked)->setChecked(true);
        QStringList expected = tabOrderWithoutRadio();
        // The checked radio is the one extra stop, just before CheckBox1.
        expected.insert(expected.indexOf("CheckBox1"), checked);
        QCOMPARE(designedStops(tabThroughOnce()), expected);
    }

    void checkingOneRadioUnchecksTheOthers()
    {
        // Clicking the third radio after the second leaves only the third checked.
        QTest::mouseClick(control("RadioButton2"), Qt::LeftButton);
        QTest::mouseClick(control("RadioButton3"), Qt::LeftButton);
        QVERIFY(!control<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!control<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(control<QRadioButton>("RadioButton3")->isChecked());
    }

    void arrowKeysMoveTheCheckWithinTheGroup()
    {
        auto *first = control<QRadioButton>("RadioButton1");
        first->setChecked(true);
        first->setFocus();
        // Down moves both the check and focus to the next radio in the group.
        QTest::keyClick(first, Qt::Key_Down);
        QVERIFY(control<QRadioButton>("RadioButton2")->isChecked());
        QCOMPARE(focusedControl(), QStringLiteral("RadioButton2"));
        QVERIFY(!first->isChecked());
    }

    void nameBoxesTakeAtMost63TypedCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("item name") << "Edit24";
        QTest::newRow("unidentified name") << "Edit25";
    }

    void nameBoxesTakeAtMost63TypedCharacters()
    {
        QFETCH(QString, name);
        auto *edit = control<QLineEdit>(name);
        // Of 70 typed characters, only the first 63 are taken.
        QTest::keyClicks(edit, QString(70, u'x'));
        QCOMPARE(edit->text(), QString(63, u'x'));

        edit->clear();
        QApplication::clipboard()->setText(QString(64, u'p'));
        // A 64-character paste is refused whole rather than cut down. A 63-character paste is
        // taken in full.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
        QApplication::clipboard()->setText(QString(63, u'p'));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString(63, u'p'));
    }

    void longerNameSetByTheProgramIsShownWhole()
    {
        auto *edit = control<QLineEdit>("Edit24");
        // The program sets 71 characters, past the typing limit, and they are kept.
        const QString loaded = QString(64, u'A') + QStringLiteral("BCDEFGH");
        edit->setText(loaded);
        QCOMPARE(edit->text(), loaded);

        edit->end(false);
        // Typing at the end would make the text longer, so the Z is refused. Backspace makes it
        // shorter and is allowed.
        QTest::keyClick(edit, Qt::Key_Z);
        QCOMPARE(edit->text(), loaded);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), loaded.chopped(1));
        // Replacing a selection with a shorter text is no growth.
        edit->setSelection(0, 3);
        // The 70 remaining characters, with three selected and replaced by one, give 68. That is
        // still above 63, yet accepted, because the text shrank.
        QTest::keyClicks(edit, QStringLiteral("Q"));
        QCOMPARE(edit->text(), QStringLiteral("Q") + loaded.chopped(1).mid(3));
    }

    void otherBoxesTakeAnyText()
    {
        auto *edit = control<QLineEdit>("Edit30");
        // The price box has no limit: all 108 characters stay.
        const QString typed = QString(100, u'9') + QStringLiteral(" abc $-+");
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
    }

    void comboBoxesTakeTypedTextAndAddNothing()
    {
        auto *combo = control<QComboBox>("ComboBox4");
        QVERIFY(combo->isEditable());
        // Eight rows are visible, typed text is never inserted as an entry, and entries keep the
        // order they were added in.
        QCOMPARE(combo->maxVisibleItems(), 8);
        QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
        combo->addItems({"0B second", "0A first"});
        QCOMPARE(combo->itemText(0), QStringLiteral("0B second")); // unsorted

        combo->setEditText(QString());
        combo->setFocus();
        // The typed text names no entry, so Return leaves it as typed and the count stays at two.
        QTest::keyClicks(combo, QStringLiteral("0a matches nothing"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(combo->currentText(), QStringLiteral("0a matches nothing"));
        QCOMPARE(combo->count(), 2);

        // The start of an entry is not completed to the entry as it is typed;
        // Enter takes the one entry it is found in.
        combo->setEditText(QString());
        // Typing is not completed to "0B second" while in progress. Return then takes the one
        // entry containing the typed start.
        QTest::keyClicks(combo, QStringLiteral("0B s"));
        QCOMPARE(combo->currentText(), QStringLiteral("0B s"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(combo->currentText(), QStringLiteral("0B second"));
        QCOMPARE(combo->count(), 2);
        // No combo has a completer, either on the box or on its line edit.
        for (QComboBox *box : form().findChildren<QComboBox *>(QRegularExpression("^ComboBox")))
            QVERIFY2(!box->completer() && !box->lineEdit()->completer(), qPrintable(box->objectName()));
    }

    void enterAndEscInABoxPressNoButton_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter in a name box") << "Edit24" << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in a number box") << "Edit9" << int(Qt::Key_Enter);
        QTest::newRow("Esc in a number box") << "Edit9" << int(Qt::Key_Escape);
        QTest::newRow("Enter in a combo box") << "ComboBox1" << int(Qt::Key_Return);
        QTest::newRow("Esc in a combo box") << "ComboBox1" << int(Qt::Key_Escape);
        QTest::newRow("Enter on the check box") << "CheckBox1" << int(Qt::Key_Return);
    }

    void enterAndEscInABoxPressNoButton()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        // Every button's clicks are spied, along with the window's closed signal. The key must
        // trigger none of them.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const QString &name : buttonNames)
            spies.push_back(std::make_unique<QSignalSpy>(control<QPushButton>(name), &QAbstractButton::clicked));
        QSignalSpy closed(&form(), &TForm1::closed);

        control(box)->setFocus();
        // For combos this reaches the inner line edit, which holds focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        for (const auto &spy : spies)
            QCOMPARE(spy->count(), 0);
        QCOMPARE(closed.count(), 0);
        QVERIFY(form().isVisible());
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        for (const QString &name : buttonNames) {
            QTest::newRow(qPrintable(name + " Enter")) << name << int(Qt::Key_Return);
            QTest::newRow(qPrintable(name + " Space")) << name << int(Qt::Key_Space);
        }
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        auto *pressed = control<QPushButton>(button);
        QSignalSpy spy(pressed, &QAbstractButton::clicked);
        // No button is the default, so Enter acts only on the focused button.
        QVERIFY(!pressed->isDefault());
        pressed->setFocus();
        // Load and Save answer with their file dialog.
        if (button.startsWith(u"BitBtn"))
            whenModalShows([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, "QFileDialog");
        QTest::keyClick(pressed, Qt::Key(key));
        QCOMPARE(spy.count(), 1);
    }

    void exitClosesTheWindow()
    {
        QSignalSpy closed(&form(), &TForm1::closed);
        QTest::mouseClick(control("Button2"), Qt::LeftButton);
        // Exit emits closed once and hides the window.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!form().isVisible());
    }

    void smallerWindowScrollsAndMovesNoControl()
    {
        auto *scroller = form().findChild<QScrollArea *>();
        QVERIFY(scroller);
        const QRect before = control("Edit20")->geometry();
        QVERIFY(!scroller->horizontalScrollBar()->isVisible());
        QVERIFY(!scroller->verticalScrollBar()->isVisible());

        // At 300 by 200 both scroll bars must appear. QTRY waits for the scroll area to update.
        form().resize(300, 200);
        QTRY_VERIFY(scroller->horizontalScrollBar()->isVisible());
        QVERIFY(scroller->verticalScrollBar()->isVisible());
        // Edit20 keeps its geometry because only the scrolled content moves.
        QCOMPARE(control("Edit20")->geometry(), before);
    }

    void fileDialogsAreConfigured()
    {
        ItemFileDialog *open = form().openDialog();
        ItemFileDialog *save = form().saveDialog();
        QCOMPARE(open->objectName(), QStringLiteral("OpenDialog1"));
        QCOMPARE(save->objectName(), QStringLiteral("SaveDialog1"));
        QCOMPARE(open->windowTitle(), QStringLiteral("Open MGI file"));
        QCOMPARE(save->windowTitle(), QStringLiteral("Save MGI file"));
        QCOMPARE(open->fileName(), QStringLiteral("*.mgi"));
        QCOMPARE(save->fileName(), QStringLiteral("*.mgi"));
        QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(open->fileMode(), QFileDialog::AnyFile);
        // Save offers one filter with its pattern details hidden, adds "mgi" to a bare name, and
        // asks before replacing a file. Open adds nothing.
        QCOMPARE(save->nameFilters(), QStringList{"MGI file (*.mgi)"});
        QVERIFY(save->testOption(QFileDialog::HideNameFilterDetails));
        QCOMPARE(save->defaultSuffix(), QStringLiteral("mgi"));
        QCOMPARE(open->defaultSuffix(), QString());
        QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(open->windowModality(), Qt::ApplicationModal);
        QCOMPARE(save->windowModality(), Qt::ApplicationModal);
        // Patterns typed as names and the completion list rely on reaching
        // Qt's own name box: a Qt that renames it fails here, not in a user's hands.
        for (ItemFileDialog *dialog : {open, save}) {
            // The name box must exist and sit inside each dialog.
            QVERIFY(dialog->fileNameBox());
            QVERIFY(dialog->isAncestorOf(dialog->fileNameBox()));
        }
    }

    void openDialogTakesAMissingFileAndTreatsPatternsAsFilters()
    {
        ItemFileDialog *open = form().openDialog();
        QRect placed;
        bool filteredFirst = false;
        QString offered;
        whenModalShows(
            [&](QWidget *modal) {
                auto *nameEdit = qobject_cast<ItemFileDialog *>(modal)->fileNameBox();
                // Without a name box, the dialog is closed so the test does not wait forever.
                // execute then returns false and the check fails.
                if (!nameEdit) {
                    modal->close();
                    return;
                }
                offered = nameEdit->text();
                // The pattern filters the listing; the dialog stays open.
                QTest::keyClick(nameEdit, Qt::Key_Return);
                filteredFirst = modal->isVisible();
                placed = modal->frameGeometry();
                // A file that does not exist is accepted, since the open dialog's file mode is
                // AnyFile.
                nameEdit->setText(m_dir->filePath("missing.mgi"));
                QTest::keyClick(nameEdit, Qt::Key_Return);
            },
            "QFileDialog");
        QVERIFY(open->execute());
        QCOMPARE(offered, QStringLiteral("*.mgi"));
        QVERIFY(filteredFirst);
        QCOMPARE(open->fileName(), m_dir->filePath("missing.mgi"));

        const QRect screen = open->screen()->geometry();
        // The dialog is centred across the screen and placed a third of the way down. For example,
        // a 1920 by 1080 screen with a 600 by 480 dialog gives x 660 and y 200.
        QCOMPARE(placed.x(), (screen.width() - placed.width()) / 2);
        QCOMPARE(placed.y(), (screen.height() - placed.height()) / 3);
    }

    void confirmingWithTheCompletionListOpenClosesIt()
    {
        // A real 400-byte file gives the completer something to list for "bla".
        m_dir->write("blade.mgi", QByteArray(400, '\0'));
        QWidget *popup = nullptr;
        whenModalShows(
            [&](QWidget *modal) {
                auto *nameEdit = qobject_cast<ItemFileDialog *>(modal)->fileNameBox();
                nameEdit->setText(m_dir->filePath("bla"));
                // The completion popup is opened on the prefix, then a full name is confirmed
                // while the popup is still showing.
                nameEdit->completer()->complete();
                popup = nameEdit->completer()->popup();
                nameEdit->setText(m_dir->filePath("blade.mgi"));
                QTest::keyClick(nameEdit, Qt::Key_Return);
            },
            "QFileDialog");
        QVERIFY(form().openDialog()->execute());
        QVERIFY(popup);
        // After a short wait, the popup must be hidden.
        QTest::qWait(200);
        QVERIFY(!popup->isVisible());
    }

    void cancelledDialogKeepsItsFileName()
    {
        ItemFileDialog *open = form().openDialog();
        open->setFileName(m_dir->filePath("chosen before.mgi"));
        QString offered;
        whenModalShows(
            [&](QWidget *modal) {
                // The name box shows only the file part of the earlier path.
                offered = qobject_cast<ItemFileDialog *>(modal)->fileNameBox()->text();
                QTest::keyClick(modal, Qt::Key_Escape);
            },
            "QFileDialog");
        QVERIFY(!open->execute());
        QCOMPARE(offered, QStringLiteral("chosen before.mgi"));
        // Cancelling returns false and keeps the full earlier path as the file name.
        QCOMPARE(open->fileName(), m_dir->filePath("chosen before.mgi"));
    }

    void saveDialogAddsTheExtensionAndConfirmsReplacing()
    {
        ItemFileDialog *save = form().saveDialog();
        whenModalShows(
            [&](QWidget *modal) {
                auto *nameEdit = qobject_cast<ItemFileDialog *>(modal)->fileNameBox();
                nameEdit->setText(m_dir->filePath("sword"));
                QTest::keyClick(nameEdit, Qt::Key_Return);
            },
            "QFileDialog");
        QVERIFY(save->execute());
        // The bare name "sword" comes back with the default suffix added.
        QCOMPARE(save->fileName(), m_dir->filePath("sword.mgi"));

        // The file now exists, so confirming the same name must raise the replace question.
        m_dir->write("sword.mgi", QByteArray(400, '\0'));
        bool asked = false;
        whenModalShows(
            [&](QWidget *modal) {
                // The nested handler answers the question with Alt+Y. If the box is still open
                // after that, it clicks Yes directly.
                whenModalShows(
                    [&](QWidget *question) {
                        asked = true;
                        QTest::keyClick(question, Qt::Key_Y, Qt::AltModifier);
                        if (question->isVisible())
                            qobject_cast<QMessageBox *>(question)->button(QMessageBox::Yes)->click();
                    },
                    "QMessageBox");
                auto *nameEdit = qobject_cast<ItemFileDialog *>(modal)->fileNameBox();
                nameEdit->setText(m_dir->filePath("sword.mgi"));
                QTest::keyClick(nameEdit, Qt::Key_Return);
            },
            "QFileDialog");
        QVERIFY(save->execute());
        QVERIFY(asked);
        QCOMPARE(save->fileName(), m_dir->filePath("sword.mgi"));
    }

    // The rows show LayoutScale(h) turning v into v·h/13, rounded to the nearest pixel. A text
    // height of 13 leaves every size unchanged.
    void layoutScaleFollowsTheTextHeight_data()
    {
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("design");
        QTest::addColumn<int>("scaled");
        QTest::newRow("design height keeps every size") << 13 << 617 << 617;
        QTest::newRow("double height doubles") << 26 << 490 << 980;
        QTest::newRow("rounds to the nearest pixel") << 16 << 21 << 26; // 25.85
        QTest::newRow("rounds down below a half") << 14 << 5 << 5;      // 5.38
        QTest::newRow("smaller text shrinks") << 12 << 617 << 570;      // 569.5
        QTest::newRow("zero stays zero") << 20 << 0 << 0;
    }

    void layoutScaleFollowsTheTextHeight()
    {
        QFETCH(int, textHeight);
        QFETCH(int, design);
        QFETCH(int, scaled);
        // For example, a height of 16 with 21 design units gives 25.85, which rounds to 26.
        QCOMPARE(LayoutScale(textHeight)(design), scaled);
    }
};

// Builds the application and runs every slot, with init before and cleanup after each test case.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
