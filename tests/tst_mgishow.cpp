// `mgi show` against the window: the same record loaded into a main window
// through loadItem, its boxes read back, and mgi's JSON for the same file
// compared with them, field by field and list by list.

#include "lists/CodedLists.h"
#include "lists/ListCodes.h"
#include "record/RecordFields.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/MgiRun.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

namespace {

// The code as the window's list text begins with it.
QString codeText(const CodedList &list, int code)
{
    // A decimal list's code is zero-padded to two decimal digits (7 becomes "07"); every other
    // list's code comes from CodeToHex. The window's list text is this code, a space, then the
    // name.
    return list.form == CodeForm::Decimal ? QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')) : CodeToHex(code);
}

} // namespace

class MgiShowTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row is the 400 bytes of one record file. The rows cover both extremes, three seeded
    // patterns, and a record whose names and codes are chosen so that every list box shows a line.
    void showIsWhatTheWindowShows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all 0") << QByteArray(400, '\0');
        QTest::newRow("all 255") << QByteArray(400, '\xFF');
        for (quint32 seed : {4u, 5u, 6u})
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(seed))) << patternBytes(400, seed);
        // 89 is where UnidName begins and 153 is where ItemName begins. The first name holds a
        // control byte, and the second holds a byte above 0x7F. This checks that the window and
        // the JSON read both names the same way.
        QByteArray named = with(patternBytes(400, 7), 89, QByteArray("Old \x01 rag\0", 10));
        named = with(named, 153, QByteArray("R\xe9union\0", 9));
        // Each coded list's byte is set to 2 in a decimal list and to 3 in any other list, so that
        // the list boxes show a named line rather than staying empty.
        for (const CodedList &list : codedLists())
            named[list.offset()] = list.form == CodeForm::Decimal ? 2 : 3;
        // Byte 88 is Quality and byte 84 is Identified. Values 2 and 1 give one checked button and
        // a checked box.
        named[88] = 2;
        named[84] = 1;
        QTest::newRow("every code named") << named;
        // Quality 7 leaves all three buttons clear, so the expected JSON value is null. Identified
        // 2 is outside 0 and 1. Bytes 324..327, F6 FF FF FF, are the complement of 9 as a
        // little-endian 32-bit int.
        QTest::newRow("quality 7, identified 2, absorbed 9")
            << with(with(with(named, 88, "\x07"), 84, "\x02"), 324, "\xF6\xFF\xFF\xFF");
        // 311 bytes of 'z' from offset 89 reach byte 400, the end of the record. No zero ends
        // either name, so both readers must stop at the record's end.
        QTest::newRow("names without a zero") << with(named, 89, QByteArray(311, 'z'));
    }

    void showIsWhatTheWindowShows()
    {
        QFETCH(QByteArray, bytes);
        TempWorkingDir dir;
        // The window and mgi both run in this folder, so both are given the same default name list
        // as Data.txt.
        dir.write("Data.txt", contentsOf(defaultNameListPath()));
        dir.write("item.mgi", bytes);

        TForm1 form;
        form.loadItem(dir.filePath("item.mgi"));
        // The JSON form is parsed into "fields" (keyed by field name) and "codes" (keyed by each
        // coded list's field name). The plain text form is taken from a second run for the checks
        // of the number fields.
        const MgiRun run = runMgi({"show", "--json", "item.mgi"}, dir.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        const QJsonObject shown = QJsonDocument::fromJson(run.out).object();
        const QJsonObject fields = shown.value("fields").toObject();
        const QJsonObject codes = shown.value("codes").toObject();
        const QString text = QString::fromUtf8(runMgi({"show", "item.mgi"}, dir.path()).out);

        // The window's controls are walked in mgi's show order. Each field's kind decides which
        // control holds it and how its JSON value compares.
        const FieldControls &controls = form.fieldControls();
        for (const RecordField *field : fieldsInShowOrder()) {
            const QString key = field->name();
            const QJsonValue value = fields.value(key);
            switch (field->kind) {
            case FieldKind::Name:
                QCOMPARE(value.toString(), controls.box(*field)->text());
                break;
            // The expected value is the index, 0 to 2, of the checked one of the three Quality
            // buttons, or null when none is checked. If more than one were checked, the last one
            // would win.
            case FieldKind::Quality: {
                QJsonValue checked = QJsonValue::Null;
                for (int i = 0; i < 3; ++i)
                    if (controls.choices()[i]->isChecked())
                        checked = i;
                QCOMPARE(value, checked);
                break;
            }
            case FieldKind::Flag:
                QCOMPARE(value, QJsonValue(controls.check(*field)->isChecked()));
                break;
            default:
                // Every other field is a number in the JSON, and its decimal text must equal the
                // box's text exactly.
                QVERIFY2(value.isDouble(), qPrintable(key));
                QCOMPARE(QString::number(value.toInt()), controls.box(*field)->text());
                // The text form shows the box's text as it stands.
                QVERIFY2(text.contains(QStringLiteral("\n%1  %2\n").arg(key, -12).arg(controls.box(*field)->text())),
                         qPrintable(key));
                break;
            }
        }
        // For each coded list, the JSON code must be the raw byte. An empty list box means there
        // is no name (null). Otherwise the box reads as the code in its list's form, a space, and
        // the JSON name.
        for (const CodedList &list : codedLists()) {
            const QJsonObject code = codes.value(list.recordField().name()).toObject();
            QCOMPARE(code.value("code").toInt(), quint8(bytes[list.offset()]));
            const QString boxText = controls.list(list.recordField())->currentText();
            if (boxText.isEmpty())
                QCOMPARE(code.value("name"), QJsonValue(QJsonValue::Null));
            else
                QCOMPARE(codeText(list, code.value("code").toInt()) + u' ' + code.value("name").toString(), boxText);
        }
    }
};

// QTEST_MAIN builds a GUI application, which the TForm1 window needs.
QTEST_MAIN(MgiShowTest)
#include "tst_mgishow.moc"
