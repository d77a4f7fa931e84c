#include "base/EditorError.h"
#include "record/KindDescriptors.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/ItemBytes.h"

#include <QTest>

Q_DECLARE_METATYPE(const RecordField *)

namespace {

// The bytes a store of the value may write: a fixed field's own, a name's
// text and its zero.
std::pair<int, int> extentOf(const RecordField &field, const ShownValue &shown)
{
    if (shown.form == ValueForm::Text)
        return {field.offset, std::min<int>(field.offset + int(shown.text.size()), itemRecordSize - 1)};
    return {field.offset, field.offset + field.width() - 1};
}

// The record with every entry outside the extent one that no load gives, so
// that a store that strays shows.
ItemRecord onlyExtentKept(const ItemRecord &record, std::pair<int, int> extent)
{
    ItemRecord kept = untouched();
    for (int i = extent.first; i <= extent.second; ++i)
        kept[i] = record[i];
    return kept;
}

QString strayEntry(const ItemRecord &record, std::pair<int, int> extent)
{
    const ItemRecord none = untouched();
    for (int i = 0; i < itemRecordSize; ++i)
        if ((i < extent.first || i > extent.second) && record[i] != none[i])
            return QStringLiteral("entry %1 outside the field was written").arg(i);
    return {};
}

// The value as mgi prints it in a table, which `set` and `apply` take back.
std::optional<QString> givenAs(const KindDescriptor &kind, const ShownValue &shown)
{
    switch (shown.form) {
    case ValueForm::Number:
        return QString::number(shown.number);
    case ValueForm::Text:
        return shown.text;
    case ValueForm::Choice:
        if (shown.number < 0)
            return std::nullopt;
        return QString::fromLatin1(kind.choiceNames()[std::size_t(shown.number)]);
    case ValueForm::YesNo:
        return shown.number ? QStringLiteral("true") : QStringLiteral("false");
    case ValueForm::Code:
        break;
    }
    return std::nullopt;
}

void compareShown(const ShownValue &actual, const ShownValue &expected)
{
    QCOMPARE(actual.form, expected.form);
    QCOMPARE(actual.number, expected.number);
    QCOMPARE(actual.text, expected.text);
}

} // namespace

class FieldKindsTest : public QObject
{
    Q_OBJECT

private slots:
    // Every field against records that hold each kind's odd values: a
    // Quality of 3, an Identified of 2, fraction bits, half an absorption, a
    // name running past its field.
    void everyKindReadsAndStoresOneValue_data()
    {
        QTest::addColumn<const RecordField *>("field");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray offsets(itemRecordSize, '\0');
        for (int i = 0; i < itemRecordSize; ++i)
            offsets[i] = char(i);
        QByteArray letters(itemRecordSize, '\0');
        for (int i = 0; i < itemRecordSize; ++i)
            letters[i] = char('A' + i % 26);
        const std::pair<const char *, QByteArray> records[] = {
            {"all 0", QByteArray(itemRecordSize, '\0')},
            {"all 1", QByteArray(itemRecordSize, '\1')},
            {"all 2", QByteArray(itemRecordSize, '\2')},
            {"all 3", QByteArray(itemRecordSize, '\3')},
            {"all 255", QByteArray(itemRecordSize, '\xFF')},
            {"each byte its offset", offsets},
            {"letters, no zero", letters},
            {"seeded 1", patternBytes(itemRecordSize, 1)},
            {"seeded 2", patternBytes(itemRecordSize, 2)},
        };
        for (const RecordField &field : recordFields())
            for (const auto &[name, bytes] : records)
                QTest::addRow("%s (%s): %s", field.key, qPrintable(kindOf(field).name()), name) << &field << bytes;
    }

    void everyKindReadsAndStoresOneValue()
    {
        QFETCH(const RecordField *, field);
        QFETCH(QByteArray, bytes);
        const KindDescriptor &kind = kindOf(*field);
        const ItemRecord record = recordOf(bytes);
        const int at = field->offset;
        const ShownValue shown = kind.shown(record, at);
        QCOMPARE(shown.form, kind.form());
        QCOMPARE(kind.form() == ValueForm::Code, field->isCoded());

        if (shown.form == ValueForm::Code) {
            // The byte as it is; what it stands for is its list's.
            QCOMPARE(shown.number, qint64(quint8(bytes[at])));
            QVERIFY(!kind.entryShown(record, at));
            QVERIFY_THROWS_EXCEPTION(EditorError, kind.parse(QStringLiteral("0A"), OutOfRange::Refused));
            ItemRecord stored = untouched();
            kind.storeEntry(FieldEntry{{}, qint32(shown.number)}, stored, at);
            QCOMPARE(fileByteOf(stored[at]), quint8(bytes[at]));
            QVERIFY2(strayEntry(stored, {at, at}).isEmpty(), qPrintable(strayEntry(stored, {at, at})));
            return;
        }

        // What mgi prints is in what the kind shows again.
        QVERIFY(shown.number >= (shown.form == ValueForm::Choice ? -1 : 0));
        QVERIFY(shown.number <= kind.largest());

        // The window's control holds what mgi prints.
        const FieldEntry entry = kind.entryAfterLoad(record, at);
        if (shown.form == ValueForm::Number)
            QCOMPARE(entry.text, QString::number(shown.number));
        else if (shown.form == ValueForm::Text)
            QCOMPARE(entry.text, shown.text);
        else
            QCOMPARE(qint64(entry.choice), shown.number);

        // A Save of the control writes its own bytes only, and they show
        // the same again.
        const auto extent = extentOf(*field, shown);
        ItemRecord saved = onlyExtentKept(record, extent);
        kind.storeEntry(entry, saved, at);
        QVERIFY2(strayEntry(saved, extent).isEmpty(), qPrintable(strayEntry(saved, extent)));
        compareShown(kind.shown(saved, at), shown);

        // And so does the value given back as mgi printed it.
        const auto given = givenAs(kind, shown);
        if (!given)
            return;
        if (shown.form == ValueForm::Text && given->size() > kind.largest()) {
            // A name that runs on past its field is more than a box takes.
            QVERIFY_THROWS_EXCEPTION(EditorError, kind.parse(*given, OutOfRange::Refused));
            return;
        }
        ItemRecord set = onlyExtentKept(record, extent);
        kind.storeEntry(kind.parse(*given, OutOfRange::Refused), set, at);
        QVERIFY2(strayEntry(set, extent).isEmpty(), qPrintable(strayEntry(set, extent)));
        compareShown(kind.shown(set, at), shown);
    }

    // The Bytes window's words for what the record holds and for what the
    // control shows, which differ where the control cannot show the byte.
    void saysTheValueInWords_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Quality 1") << QByteArray("Quality") << QByteArray("\1") << "magic"
                                   << "magic";
        QTest::newRow("Quality 3: no button") << QByteArray("Quality") << QByteArray("\3") << "no choice"
                                              << "no choice";
        QTest::newRow("Identified 1") << QByteArray("Identified") << QByteArray("\1") << "checked"
                                      << "checked";
        QTest::newRow("Identified 0") << QByteArray("Identified") << QByteArray("\0", 1) << "not checked"
                                      << "not checked";
        QTest::newRow("Identified 2: a fresh box stays clear")
            << QByteArray("Identified") << QByteArray("\2") << "neither"
            << "not checked";
        QTest::newRow("MinDmg 52, 18") << QByteArray("MinDmg") << QByteArray("\x34\x12") << "4660"
                                       << "4660";
        QTest::newRow("PlusMana with its fraction") << QByteArray("PlusMana") << QByteArray("\x7F\1") << "5"
                                                    << "5";
        QTest::newRow("ItemName") << QByteArray("ItemName") << QByteArray("Axe\0rest", 8) << "Axe"
                                  << "Axe";
    }

    void saysTheValueInWords()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, held);
        QFETCH(QString, shown);
        const RecordField *field = findRecordField(QString::fromLatin1(key));
        QVERIFY(field);
        const ItemRecord record = recordOf(with(QByteArray(itemRecordSize, '\0'), field->offset, bytes));
        const KindDescriptor &kind = kindOf(*field);
        QCOMPARE(kind.inWords(record, field->offset), held);
        FakeFieldView view;
        kind.show(record, *field, view);
        QCOMPARE(kind.entryInWords(view, *field), shown);
    }
};

QTEST_APPLESS_MAIN(FieldKindsTest)
#include "tst_fieldkinds.moc"
