// The views through which the core shows and stores a record: one contract
// for every implementation, and the window's binding of each field to the
// control the record layout gives it.

#include "record/KindDescriptors.h"
#include "session/SaveBytes.h"
#include "tests/support/CodedListLayout.h"
#include "tests/support/FakeCodedListView.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/RecordLayout.h"
#include "tests/support/TempWorkingDir.h"
#include "tests/support/ViewContract.h"
#include "ui/Unit1.h"
#include "ui/WindowCodedListView.h"
#include "ui/WindowFieldView.h"

#include <QTest>

#include <memory>

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name, and QFETCH reads the current row's column.
class ViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldViewsKeepTheContract_data()
    {
        // The tag strings are matched in the test slots, so a new row needs its own branch there;
        // any string other than the first two falls through to the window branch.
        QTest::addColumn<QString>("view");
        QTest::newRow("the tests' stand-in") << "stand-in";
        QTest::newRow("the session's view of a state") << "state";
        QTest::newRow("the main window") << "window";
    }

    void fieldViewsKeepTheContract()
    {
        QFETCH(QString, view);
        if (view == u"stand-in") {
            FakeFieldView fake;
            checkFieldViewContract(fake);
        } else if (view == u"state") {
            // The view is built over a SessionState that lives on the same stack frame, so the
            // state outlives every call the contract check makes through the view.
            SessionState state;
            StateView shown(state);
            checkFieldViewContract(shown);
        } else {
            // The window is built with no parent and the default name-list path, and the view
            // wraps its field controls, so the form must stay alive until the check ends.
            const TForm1 form(nullptr, defaultNameListPath());
            WindowFieldView shown(form.fieldControls());
            checkFieldViewContract(shown);
        }
    }

    // This reuses the same rows, so both contracts always run over the same three views; a row
    // added for one is added for both.
    void codedListViewsKeepTheContract_data() { fieldViewsKeepTheContract_data(); }

    void codedListViewsKeepTheContract()
    {
        QFETCH(QString, view);
        if (view == u"stand-in") {
            FakeCodedListView fake;
            checkCodedListViewContract(fake);
        } else if (view == u"state") {
            SessionState state;
            StateView shown(state);
            checkCodedListViewContract(shown);
        } else {
            const TForm1 form(nullptr, defaultNameListPath());
            WindowCodedListView shown(form.fieldControls());
            checkCodedListViewContract(shown);
        }
    }

    // Every view shows a record the same way, and a Save through any of them
    // stores the same bytes: a Quality no button shows (3) is kept, as the
    // window keeps it.
    void everyViewShowsAndStoresARecordAlike_data()
    {
        QTest::addColumn<int>("quality");
        QTest::newRow("a quality a button shows") << 2;
        QTest::newRow("a quality no button shows") << 3;
    }

    void everyViewShowsAndStoresARecordAlike()
    {
        QFETCH(int, quality);
        // The record starts as a 400-byte patterned record, and then only the Quality byte is set
        // to the row's value, 2 or 3.
        ItemRecord record = recordFromBytes(patternBytes(400, 61));
        record[std::size_t(recordField(Field::Quality).offset)] = quality;
        // The lambda shows the record, then stores into a copy of it, so any byte StoreFields
        // leaves alone keeps the record's value before the file bytes are taken.
        const auto saved = [&record](FieldView &fields) {
            ShowFields(record, fields);
            ItemRecord stored = record;
            StoreFields(fields, stored);
            return fileBytesOf(stored);
        };
        FakeFieldView fake;
        SessionState state;
        StateView shown(state);
        const TForm1 form(nullptr, defaultNameListPath());
        WindowFieldView window(form.fieldControls());
        const QByteArray byWindow = saved(window);
        QCOMPARE(quint8(byWindow.at(recordField(Field::Quality).offset)), quint8(quality));
        QCOMPARE(saved(fake), byWindow);
        QCOMPARE(saved(shown), byWindow);
    }

    // Each field shows in the control the layout names for it, and nowhere else.
    void everyFieldHasTheControlOfTheLayout()
    {
        const TForm1 form(nullptr, defaultNameListPath());
        const FieldControls &controls = form.fieldControls();
        // The set collects every control handed out, so a control met twice means two fields share
        // it.
        QSet<QWidget *> used;
        for (const LayoutRow &row : recordLayout) {
            const RecordField *field = findRecordField(QString::fromLatin1(row.field));
            QVERIFY2(field, row.field);
            // A Quality field's control is a panel holding three radio buttons, in that order, not
            // the control named in the row.
            if (row.kind == FieldKind::Quality) {
                QStringList buttons;
                for (QRadioButton *button : controls.choices())
                    buttons << button->objectName();
                QCOMPARE(buttons, (QStringList{"RadioButton1", "RadioButton2", "RadioButton3"}));
                QCOMPARE(controls.control(*field)->objectName(), QStringLiteral("Panel1"));
            } else {
                QCOMPARE(controls.control(*field)->objectName(), QLatin1StringView(row.control));
            }
            QVERIFY2(!used.contains(controls.control(*field)), row.field);
            used.insert(controls.control(*field));
        }
        // Coded-list fields must also have a list control named by their row, and their control
        // must not already be in the set.
        for (const CodedListLayout &row : codedListLayout) {
            const RecordField *field = findRecordField(QString::fromLatin1(row.field));
            QVERIFY2(field, row.field);
            QVERIFY2(controls.list(*field), row.field);
            QCOMPARE(controls.list(*field)->objectName(), QLatin1StringView(row.control));
            QVERIFY2(!used.contains(controls.control(*field)), row.field);
            used.insert(controls.control(*field));
        }
    }
};

// QTEST_MAIN supplies a main that creates the QApplication the widgets need; the moc include is
// required because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(ViewsTest)
#include "tst_views.moc"
