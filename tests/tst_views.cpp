// The views through which the core shows and stores a record: one contract
// for every implementation, and the window's binding of each field to the
// control the record layout gives it.

#include "tests/support/CodedListLayout.h"
#include "tests/support/FakeCodedListView.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/RecordLayout.h"
#include "tests/support/TempWorkingDir.h"
#include "tests/support/ViewContract.h"
#include "ui/WindowCodedListView.h"
#include "ui/WindowFieldView.h"
#include "ui/Unit1.h"

#include <QTest>

#include <memory>

class ViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldViewsKeepTheContract_data()
    {
        QTest::addColumn<bool>("window");
        QTest::newRow("the tests' stand-in") << false;
        QTest::newRow("the main window") << true;
    }

    void fieldViewsKeepTheContract()
    {
        QFETCH(bool, window);
        if (!window) {
            FakeFieldView fake;
            checkFieldViewContract(fake);
            return;
        }
        const TForm1 form(nullptr, defaultNameListPath());
        WindowFieldView view(form.fieldControls());
        checkFieldViewContract(view);
    }

    void codedListViewsKeepTheContract_data() { fieldViewsKeepTheContract_data(); }

    void codedListViewsKeepTheContract()
    {
        QFETCH(bool, window);
        if (!window) {
            FakeCodedListView fake;
            checkCodedListViewContract(fake);
            return;
        }
        const TForm1 form(nullptr, defaultNameListPath());
        WindowCodedListView view(form.fieldControls());
        checkCodedListViewContract(view);
    }

    // Each field shows in the control the layout names for it, and nowhere else.
    void everyFieldHasTheControlOfTheLayout()
    {
        const TForm1 form(nullptr, defaultNameListPath());
        const FieldControls &controls = form.fieldControls();
        QSet<QWidget *> used;
        for (const LayoutRow &row : recordLayout) {
            const RecordField *field = findRecordField(QString::fromLatin1(row.field));
            QVERIFY2(field, row.field);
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

QTEST_MAIN(ViewsTest)
#include "tst_views.moc"
