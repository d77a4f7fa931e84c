#pragma once

#include "record/FieldKinds.h"
#include "record/FieldList.h"
#include "record/ItemRecord.h"

#include <QString>
#include <QStringView>

#include <span>

// Every field of the record, in the order of its offset.
#define MGI_FIELD_ID(id, ...) id,
enum class Field { MGI_FIELD_LIST(MGI_FIELD_ID, MGI_FIELD_ID) };
#undef MGI_FIELD_ID

#define MGI_ONE_FIELD(...) +1
inline constexpr int fieldCount = 0 MGI_FIELD_LIST(MGI_ONE_FIELD, MGI_ONE_FIELD);
#undef MGI_ONE_FIELD

// One field of the record: the name that every front end calls it by, where
// its bytes start, how they are shown and stored, and its name in words.
// Its rows are made from the field list (FieldList.h), the one place that
// says what the record's fields are.
struct RecordField
{
    Field id;
    const char *key;
    int offset;
    FieldKind kind;
    const char *label; // as the window names its control: "Min Dmg", "UnID Price"

    constexpr int width() const { return fieldWidth(kind); }
    // Its value is the code of a line of its coded list (lists/), its kind's
    // form being a code: the one way to ask it.
    constexpr bool isCoded() const { return kind == FieldKind::Code; }
    QString name() const { return QString::fromLatin1(key); }
};

// All 44 fields, by offset.
std::span<const RecordField> recordFields();
const RecordField &recordField(Field id);

// The field of that key, exactly as spelled, or null.
const RecordField *findRecordField(QStringView key);

// The fields that are not codes, in the order in which they are shown and
// stored: the names and flags, then the thirty numbers. The order decides
// which bad box a failing store reports: the first one.
std::span<const RecordField *const> fieldsInShowOrder();

// What the field conversions need of a front end, field by field: the text
// of a name's or a number's box, and the choice of Quality (0 to 2, or -1
// with no choice made) and of Identified (1 checked, 0 not).
class FieldView
{
public:
    virtual ~FieldView() = default;
    virtual QString text(const RecordField &field) const = 0;
    virtual void setText(const RecordField &field, const QString &text) = 0;
    virtual int choice(const RecordField &field) const = 0;
    virtual void setChoice(const RecordField &field, int choice) = 0;
};
