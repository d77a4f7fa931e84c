// The record through the field and code conversions of Load and Save.
// Arbitrary bytes shown and stored back with no control touched come back as
// they were, but for the normalisations the record's rules allow. Arbitrary
// texts in the controls change no entry outside the fields they stand for
// (a long name runs on, but never past the record), and a box that holds no
// integer fails with its own text in the message.

#include "lists/CodedLists.h"
#include "lists/ItemSession.h"
#include "lists/LineList.h"
#include "record/EditorError.h"
#include "record/ItemFile.h"
#include "record/FieldKinds.h"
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

// The record as a Load of these bytes leaves it, with the default name list.
// On the heap, the record last in it, so a store past the end is caught.
std::unique_ptr<ItemSession> sessionWith(const QByteArray &bytes)
{
    auto session = std::make_unique<ItemSession>();
    session->setNameList(defaultList());
    ItemRecord record;
    for (int i = 0; i < itemRecordSize; ++i)
        record[i] = quint8(bytes[i]);
    session->setItemData(record);
    return session;
}

// Load and Save with no control touched, in a window that showed nothing before.
void untouchedRoundTrip(const QByteArray &bytes)
{
    auto session = sessionWith(bytes);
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
    auto session = sessionWith(bytes);
    const ItemRecord before = session->itemData();
    FakeFieldView fields;
    const uint8_t choices = input.byte();
    if (choices % 4 != 0)
        fields.setChecked(radioButtons[choices % 4 - 1], true);
    fields.setChecked(QStringLiteral("CheckBox1"), choices & 4);

    std::array<bool, itemRecordSize> mayChange{};
    QString firstBadText;
    bool hasBadText = false;
    for (const RecordField &field : recordFields()) {
        const QString control = QString::fromLatin1(field.control);
        if (field.kind != FieldKind::Quality && field.kind != FieldKind::Flag)
            fields.setText(control, input.text(0xFF));
        const QString text = fields.text(control);
        const int width = storedWidth(field.kind, text.size());
        for (int i = field.offset; i < std::min(field.offset + width, itemRecordSize); ++i)
            mayChange[i] = true;
        const bool isNumber = field.kind != FieldKind::Name && field.kind != FieldKind::Quality
                              && field.kind != FieldKind::Flag;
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
        lists.setText(QString::fromLatin1(list.control), input.text(0xFF));
        mayChange[list.offset] = true;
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
