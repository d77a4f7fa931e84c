/*
 * Checks the main window's accessible names, label buddies, tooltips and geometry. A single TForm1
 * is made in initTestCase, inside a temporary working directory that holds a one-line Data.txt.
 * All tests share that form, and cleanupTestCase destroys it. Expected names come from literal
 * tables. Offsets and widths come from the test-side recordLayout and codedListLayout. Expected
 * geometry comes from mainWindowLayout, scaled for the form's font. The last test runs this binary
 * again as a child process, to watch a faulty layout table end the program.
 */
#include "lists/CodedLists.h"
#include "record/FieldKinds.h"
#include "record/RecordFields.h"
#include "tests/support/CodedListLayout.h"
#include "tests/support/RecordLayout.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ControlDescriptions.h"
#include "ui/ControlLayout.h"
#include "ui/LayoutScale.h"
#include "ui/MainWindowLayout.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <memory>

class ControlDescriptionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    // In cleanupTestCase the form is reset before the working directory it was made in.
    std::unique_ptr<TForm1> m_form;

    // Looks a control up by its name through the form's control registry. It gives null for an
    // unknown name.
    QWidget *control(const QString &name) const { return m_form->controls().widget(name); }

    QString accessibleName(const QString &controlName) const
    {
        // A control with no accessibility interface yields a marker string. The comparison then
        // fails with a readable value instead of crashing.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control(controlName));
        return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        // The Data.txt is written into the working directory before the form is made.
        m_dir->write(QStringLiteral("Data.txt"), "x\n");
        m_form = std::make_unique<TForm1>();
        m_form->show();
        // The form is shown and exposed before any test reads geometry or accessibility data.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanupTestCase()
    {
        m_form.reset();
        m_dir.reset();
    }

    void everyBoxIsNamedByItsLabel_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label"); // its buddy; none for the prices
        // Each row gives the control name, its expected accessible name, and the label expected to
        // be its buddy.
        const char *rows[][3] = {
            {"Edit24", "Name n Price", "Label30"},
            {"Edit30", "Price", ""},
            {"Edit25", "UnID N n P", "Label31"},
            {"Edit31", "UnID Price", ""},
            {"Edit9", "Min Dmg", "Label9"},
            {"Edit10", "Max Dmg", "Label10"},
            {"Edit11", "Dur", "Label11"},
            {"Edit12", "Max Dur", "Label12"},
            {"Edit13", "Charges", "Label13"},
            {"Edit14", "Max Charg", "Label14"},
            {"Edit15", "Armor", "Label15"},
            {"Edit29", "+Spell Lv", "Label39"},
            {"Edit2", "Strength", "Label2"},
            {"Edit3", "Magic", "Label3"},
            {"Edit4", "Dexterity", "Label4"},
            {"Edit5", "+ Strength", "Label5"},
            {"Edit6", "+ Magic", "Label6"},
            {"Edit7", "+ Dex", "Label7"},
            {"Edit8", "+ Vitality", "Label8"},
            {"Edit1", "+ % To Dmg", "Label32"},
            {"Edit21", "+ % To Hit", "Label33"},
            {"Edit22", "+ % To Armor", "Label34"},
            {"Edit23", "+ % /10 Light", "Label35"},
            {"Edit32", "Dmg Apsorbed", "Label40"},
            {"Edit27", "Min Add Dmg", "Label37"},
            {"Edit28", "Max Add Dmg", "Label38"},
            {"Edit26", "?", "Label36"},
            {"Edit16", "Res Fire", "Label16"},
            {"Edit17", "Res Lit", "Label17"},
            {"Edit18", "Res Mag", "Label18"},
            {"Edit19", "+ Mana", "Label19"},
            {"Edit20", "+ Health", "Label20"},
            {"ComboBox1", "Equip place", "Label1"},
            {"ComboBox2", "Class", "Label21"},
            {"ComboBox3", "Graphic", "Label22"},
            {"ComboBox4", "Prefix", "Label23"},
            {"ComboBox5", "Sufix", "Label24"},
            {"ComboBox6", "Magic Stuff", "Label25"},
            {"ComboBox7", "Spell", "Label26"},
            {"ComboBox8", "Magic Spec.", "Label27"},
            {"ComboBox9", "Combat Spec.", "Label28"},
            {"ComboBox10", "Addit. Damage", "Label29"},
        };
        // Each data row is named after its box, so a failure names the control.
        for (const auto &row : rows)
            QTest::newRow(row[0]) << row[0] << row[1] << row[2];
    }

    void everyBoxIsNamedByItsLabel()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(accessibleName(box), name);
        // The buddy check is skipped for the price boxes, whose label column is empty.
        if (!label.isEmpty())
            QCOMPARE(m_form->controls().get<QLabel>(label)->buddy(), control(box));
    }

    // A label control finds its box by what its caption says, so a caption
    // that no field's label says leaves it without a box, and the box
    // without its label.
    void everyLabelIsTheBuddyOfTheFieldItsCaptionSays()
    {
        // Walks every Label row of the layout table. The label must have a buddy, and the buddy's
        // accessible name must be what accessibleNameFromLabel derives from the label's caption.
        for (const ControlSpec &row : mainWindowLayout()) {
            if (row.kind != ControlKind::Label)
                continue;
            const QWidget *buddy = m_form->controls().get<QLabel>(QString::fromLatin1(row.name))->buddy();
            // A label without a buddy fails with the row's name as the message.
            QVERIFY2(buddy, row.name);
            QCOMPARE(buddy->accessibleName(), accessibleNameFromLabel(QString::fromLatin1(row.text)));
        }
    }

    void buttonsAndTheQualityGroupReadAsCaptioned_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("Load") << "BitBtn1"
                              << "Load";
        QTest::newRow("Save") << "BitBtn2"
                              << "Save";
        QTest::newRow("About") << "Button1"
                               << "About";
        QTest::newRow("Exit") << "Button2"
                              << "Exit";
        QTest::newRow("quality group") << "Panel1"
                                       << "Quality";
        QTest::newRow("Normal") << "RadioButton1"
                                << "Normal";
        QTest::newRow("Magic") << "RadioButton2"
                               << "Magic";
        // The expected name is the caption exactly as written.
        QTest::newRow("Unique") << "RadioButton3"
                                << "U-u-unique";
        QTest::newRow("Identified") << "CheckBox1"
                                    << "Identified";
    }

    void buttonsAndTheQualityGroupReadAsCaptioned()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QCOMPARE(accessibleName(control), name);
    }

    void everyFieldsControlTellsWhereItLivesAndWhatItTakes()
    {
        // The offsets and widths come from the record's layout as the tests
        // know it, not from the text's own code.
        for (const LayoutRow &field : recordLayout) {
            const int width = field.width;
            // Worked example: width 1 at offset 380 gives "byte 380". Width 2 at offset 232 gives
            // "bytes 232 to 233", matching the full tips checked further down.
            const QString where =
                width == 1 ? QStringLiteral("byte %1").arg(field.offset)
                           : QStringLiteral("bytes %1 to %2").arg(field.offset).arg(field.offset + width - 1);
            QStringList controls{QString::fromLatin1(field.control)};
            // Quality is held by three radio buttons. Each of them must name the same byte and
            // field.
            if (field.kind == FieldKind::Quality)
                controls = QStringList{"RadioButton1", "RadioButton2", "RadioButton3"};
            for (const QString &name : controls) {
                const QString tip = control(name)->toolTip();
                QVERIFY2(tip.contains(where), qPrintable(name + ": " + tip));
                QVERIFY2(tip.contains(QLatin1String(field.field)), qPrintable(name + ": " + tip));
                // Fields of a number kind must also describe the accepted number syntax.
                if (numberKind(field.kind))
                    QVERIFY2(tip.contains(QStringLiteral("decimal or as $ hexadecimal")),
                             qPrintable(name + ": " + tip));
            }
        }
        // Each coded list occupies one byte. Its tip must give "byte N:", the field, and that the
        // entries come from Data.txt.
        for (const CodedListLayout &list : codedListLayout) {
            const QString tip = control(QString::fromLatin1(list.control))->toolTip();
            QVERIFY2(tip.contains(QStringLiteral("byte %1:").arg(list.offset)), qPrintable(tip));
            QVERIFY2(tip.contains(QLatin1String(list.field)), qPrintable(tip));
            QVERIFY2(tip.contains(QStringLiteral("of Data.txt")), qPrintable(tip));
        }
    }

    void tooltipsSayTheRangeAndTheLines_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tip");
        // Full tips compared exactly. Each top value is the width's maximum: 2 bytes give 65535 =
        // $FFFF, and 3 bytes give 16777215 = $FFFFFF.
        QTest::newRow("two bytes") << "Edit9"
                                   << "Min Dmg (MinDmg)\nbytes 232 to 233 (2 bytes, lowest first).\n"
                                      "Takes 0 to 65535, in decimal or as $ hexadecimal ($FFFF).";
        QTest::newRow("one byte") << "Edit2"
                                  << "Strength (Strength)\nbyte 380.\n"
                                     "Takes 0 to 255, in decimal or as $ hexadecimal ($FF).";
        QTest::newRow("three bytes") << "Edit30"
                                     << "Price (Price)\nbytes 228 to 230 (3 bytes, lowest first).\n"
                                        "Takes 0 to 16777215, in decimal or as $ hexadecimal ($FFFFFF).";
        // A field stored in 64ths. Its whole part goes up to 1023, and 1023 × 64 = 65472 still
        // fits in two bytes.
        QTest::newRow("64ths")
            << "Edit19"
            << "+ Mana (PlusMana)\nbytes 312 to 313 (2 bytes, lowest first), in 64ths, shown whole; "
               "the fraction is saved as 0.\nTakes 0 to 1023, in decimal or as $ hexadecimal ($03FF).";
        QTest::newRow("quality") << "RadioButton3"
                                 << "Quality (Quality)\nbyte 88: 0, 1 or 2, one for each button of the group.\n"
                                    "This button stores 2.";
        QTest::newRow("decimal list") << "ComboBox1"
                                      << "Equip place (EquipPlace)\nbyte 217: the code of the entry.\n"
                                         "Takes an entry or a text that begins with its code: 0 and a decimal digit.\n"
                                         "The entries are lines 2 to 8 of Data.txt, counted from 0.";
        QTest::newRow("list with a line never matched")
            << "ComboBox7"
            << "Spell (Spell)\nbyte 252: the code of the entry.\n"
               "Takes an entry or a text that begins with its code: two hexadecimal digits, 0-9 and A-F.\n"
               "The entries are lines 267 to 318 (line 318 is offered but never shown for a loaded item) of Data.txt, "
               "counted from 0.";
        QTest::newRow("section list")
            << "ComboBox5"
            << "Sufix (Suffix)\nbyte 361: the code of the entry.\n"
               "Takes an entry or a text that begins with its code: two hexadecimal digits, 0-9 and A-F.\n"
               "The entries are the lines between the last line that begins with # and the last that begins with $ "
               "of Data.txt, counted from 0.";
    }

    void tooltipsSayTheRangeAndTheLines()
    {
        QFETCH(QString, control);
        QFETCH(QString, tip);
        // this-> is needed because the fetched QString named control hides the member function.
        QCOMPARE(this->control(control)->toolTip(), tip);
    }

    void describingMovesNoControl()
    {
        // The same font-based scale as the window's own, so design rectangles from the table map
        // to real pixels.
        const LayoutScale scale = LayoutScale::forFont(m_form->font());
        for (const ControlSpec &row : mainWindowLayout()) {
            QWidget *widget = control(QString::fromLatin1(row.name));
            QVERIFY2(widget, row.name);
            // A rectangle in design units, before scaling.
            const QRect design(row.left, row.top, row.width, row.height);
            if (row.width == 0) // a label as wide as its text
                QCOMPARE(widget->pos(), scale(design).topLeft());
            else
                QCOMPARE(widget->geometry(), scale(design));
        }
    }

    // A row whose panel the table has not made before it is a fault of the
    // table; release builds must not run on with the control on no parent.
    // The test runs itself again to see the program end.
    void aControlOnAPanelNotYetMadeEndsTheProgram()
    {
        // Child branch: the table puts Orphan on Panel9 before Panel9 is made. If buildControls
        // returns here, the child exits normally and the parent's exit check fails.
        if (qEnvironmentVariableIsSet("MGI_BUILD_ORPHAN_ROW")) {
            const ControlSpec table[] = {
                {"Orphan", ControlKind::Label, 0, 0, 10, 10, "x", -1, "Panel9"},
                {"Panel9", ControlKind::Panel, 0, 0, 10, 10},
            };
            QWidget surface;
            buildControls(&surface, table, LayoutScale());
            return;
        }
        QProcess self;
        // Both output streams are merged, so the message is found whichever stream it went to.
        self.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MGI_BUILD_ORPHAN_ROW"), QStringLiteral("1"));
        self.setProcessEnvironment(environment);
        // The child runs only this test function, chosen by its name.
        self.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(self.waitForFinished(60000));
        const QByteArray output = self.readAll();
        // Both an abort, which counts as a crash exit, and a nonzero exit code are accepted as
        // ending the program.
        QVERIFY2(self.exitStatus() == QProcess::CrashExit || self.exitCode() != 0, output.constData());
        QVERIFY2(output.contains("The control Orphan lies on Panel9, which the window has not made before it"),
                 output.constData());
    }
};

QTEST_MAIN(ControlDescriptionsTest)
#include "tst_controldescriptions.moc"
