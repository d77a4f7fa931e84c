// The record through the field and code conversions of Load and Save.
// Arbitrary bytes shown and stored back with no control touched come back as
// they were, but for the normalisations the record's rules allow. Arbitrary
// texts in the controls change no entry outside the fields they stand for
// (a long name runs on, but never past the record), and a box that holds no
// integer fails with its own text in the message.

#include "base/EditorError.h"
#include "lists/CodedLists.h"
#include "lists/LineList.h"
#include "record/FieldKinds.h"
#include "record/ItemRecord.h"
#include "record/KindDescriptors.h"
#include "record/RecordFields.h"
#include "record/TextToInt.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeCodedListView.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/ItemBytes.h"

#include <algorithm>
#include <memory>

namespace {

const LineList &defaultList()
{
    static const LineList list = [] {
        LineList lines;
        lines.loadFromFile(QStringLiteral(MGIEDIT_DEFAULT_NAME_LIST));
        return lines;
    }();
    return list;
}

// How many bytes from its offset a field's store may write, for a text of
// this many characters: a name runs on for as long as its text.
int storedWidth(FieldKind kind, qsizetype textLength)
{
    if (kind == FieldKind::Name)
        return int(std::min<qsizetype>(textLength + 1, itemRecordSize));
    return fieldWidth(kind);
}

// The record as a Load of these bytes leaves it, with the default name
// list, and the steps of Load and Save over it. On the heap, the record by
// itself, so a store past the end is caught.
struct LoadedRecord
{
    NameListMarkers markers;
    std::unique_ptr<ItemRecord> record;

    explicit LoadedRecord(const QByteArray &bytes) : record(std::make_unique<ItemRecord>(recordFromBytes(bytes)))
    {
        scanMarkers(defaultList(), markers);
    }
    const ItemRecord &itemData() const { return *record; }
    void showItem(FieldView &fields, CodedListView &lists)
    {
        ShowFields(*record, fields);
        fillCodedLists(defaultList(), markers, lists);
        matchCodedLists(defaultList(), markers, *record, lists);
    }
    void storeItem(const FieldView &fields, const CodedListView &lists)
    {
        StoreFields(fields, *record);
        storeCodes(lists, *record);
    }
};

// Load and Save with no control touched, in a window that showed nothing before.
void untouchedRoundTrip(const QByteArray &bytes)
{
    auto session = std::make_unique<LoadedRecord>(bytes);
    FakeFieldView fields;
    FakeCodedListView lists;
    try {
        session->showItem(fields, lists);
        session->storeItem(fields, lists);
    } catch (const EditorError &error) {
        fuzzFailure("an untouched record failed", error.message());
    }
    if (fileBytesOf(session->itemData()) != normalised(bytes))
        fuzzFailure("an untouched record did not come back as it was", QString::fromLatin1(bytes.toHex()));
}

// Save with whatever the user may have typed, over a loaded record.
void typedTexts(FuzzInput &input, const QByteArray &bytes)
{
    auto session = std::make_unique<LoadedRecord>(bytes);
    const ItemRecord before = session->itemData();
    FakeFieldView fields;
    const uint8_t choices = input.byte();
    if (choices % 4 != 0)
        fields.choices["Quality"] = choices % 4 - 1;
    fields.choices["Identified"] = (choices & 4) ? 1 : 0;

    std::array<bool, itemRecordSize> mayChange{};
    QString firstBadText;
    bool hasBadText = false;
    for (const RecordField *shown : fieldsInShowOrder()) {
        const RecordField &field = *shown;
        if (field.kind != FieldKind::Quality && field.kind != FieldKind::Flag)
            fields.setText(field, input.text(0xFF));
        const QString text = fields.text(field);
        const int width = storedWidth(field.kind, text.size());
        for (int i = field.offset; i < std::min(field.offset + width, itemRecordSize); ++i)
            mayChange[i] = true;
        const bool isNumber = numberKind(field.kind).has_value();
        const bool isZeroAbsorption = field.kind == FieldKind::Absorbed && text == u"0";
        if (isNumber && !isZeroAbsorption && !hasBadText) {
            try {
                TextToInt(text);
            } catch (const EditorError &) {
                hasBadText = true;
                firstBadText = text;
            }
        }
    }
    FakeCodedListView lists;
    for (const CodedList &list : codedLists()) {
        lists.setText(list.recordField(), input.text(0xFF));
        mayChange[list.offset()] = true;
    }

    try {
        session->storeItem(fields, lists);
        if (hasBadText)
            fuzzFailure("a box without an integer was stored", firstBadText);
    } catch (const EditorError &error) {
        if (!hasBadText)
            fuzzFailure("storing failed although every box holds an integer", error.message());
        if (error.message() != notAnIntegerMessage(firstBadText))
            fuzzFailure("the failure does not name the first bad box", error.message());
    }
    for (int i = 0; i < itemRecordSize; ++i)
        if (!mayChange[i] && session->itemData()[i] != before[i])
            fuzzFailure("an entry outside the stored fields changed", QString::number(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QByteArray bytes = input.bytes(itemRecordSize);
    untouchedRoundTrip(bytes);
    typedTexts(input, bytes);
    return 0;
}
