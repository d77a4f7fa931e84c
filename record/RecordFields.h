#pragma once

#include "record/FieldKinds.h"
#include "record/ItemRecord.h"

#include <QString>

#include <span>

// One field of the item record that has a control of its own on the main
// window (the coded lists are kept apart, with the name list).
struct RecordField
{
    const char *name;
    int offset;
    FieldKind kind;
    const char *control; // for Quality, the first of its radio buttons
};

// The names and flags, then the thirty number boxes, in the order in which
// they are shown and stored. The order decides which bad box a failing store
// reports: the first one.
std::span<const RecordField> recordFields();

// Quality 0, 1 and 2, one radio button each; they form one group.
inline constexpr const char *qualityButtons[] = {"RadioButton1", "RadioButton2", "RadioButton3"};

// What the field conversions need of the controls, by component name.
// Checking a radio button clears the others of its group.
class FieldView
{
public:
    virtual ~FieldView() = default;
    virtual QString text(const QString &control) const = 0;
    virtual void setText(const QString &control, const QString &text) = 0;
    virtual bool isChecked(const QString &control) const = 0;
    virtual void setChecked(const QString &control, bool checked) = 0;
};

// Fills the controls from the record. A Quality other than 0 to 2 and an
// Identified other than 0 or 1 leave their controls as they were.
void ShowFields(const ItemRecord &record, FieldView &view);

// Stores the controls into the record, field by field in table order. Throws
// the conversion error at the first number box that holds no integer; the
// fields before it are stored by then, the others keep their entries.
void StoreFields(const FieldView &view, ItemRecord &record);
