#include "record/RecordFields.h"

namespace {

using K = FieldKind;

// Offsets are bytes from the start of the file.
constexpr RecordField fields[] = {
    {.name = "UnidName", .offset = 89, .kind = K::Name, .control = "Edit25"},
    {.name = "ItemName", .offset = 153, .kind = K::Name, .control = "Edit24"},
    {.name = "Quality", .offset = 88, .kind = K::Quality, .control = "RadioButton1"},
    {.name = "Identified", .offset = 84, .kind = K::Flag, .control = "CheckBox1"},
    {.name = "Strength", .offset = 380, .kind = K::OneByte, .control = "Edit2"},
    {.name = "Magic", .offset = 381, .kind = K::OneByte, .control = "Edit3"},
    {.name = "Dexterity", .offset = 382, .kind = K::OneByte, .control = "Edit4"},
    {.name = "PlusStrength", .offset = 284, .kind = K::OneByte, .control = "Edit5"},
    {.name = "PlusMagic", .offset = 288, .kind = K::OneByte, .control = "Edit6"},
    {.name = "PlusDex", .offset = 292, .kind = K::OneByte, .control = "Edit7"},
    {.name = "PlusVitality", .offset = 296, .kind = K::OneByte, .control = "Edit8"},
    {.name = "MinDmg", .offset = 232, .kind = K::TwoBytes, .control = "Edit9"},
    {.name = "MaxDmg", .offset = 236, .kind = K::TwoBytes, .control = "Edit10"},
    {.name = "Dur", .offset = 264, .kind = K::TwoBytes, .control = "Edit11"},
    {.name = "MaxDur", .offset = 268, .kind = K::TwoBytes, .control = "Edit12"},
    {.name = "Charges", .offset = 256, .kind = K::TwoBytes, .control = "Edit13"},
    {.name = "MaxCharges", .offset = 260, .kind = K::TwoBytes, .control = "Edit14"},
    {.name = "Armor", .offset = 240, .kind = K::TwoBytes, .control = "Edit15"},
    {.name = "ResistFire", .offset = 300, .kind = K::TwoBytes, .control = "Edit16"},
    {.name = "ResistLit", .offset = 304, .kind = K::TwoBytes, .control = "Edit17"},
    {.name = "ResistMag", .offset = 308, .kind = K::TwoBytes, .control = "Edit18"},
    {.name = "PlusMana", .offset = 312, .kind = K::SixtyFourths, .control = "Edit19"},
    {.name = "PlusHealth", .offset = 316, .kind = K::SixtyFourths, .control = "Edit20"},
    {.name = "PctToDmg", .offset = 272, .kind = K::TwoBytes, .control = "Edit1"},
    {.name = "PctToHit", .offset = 276, .kind = K::TwoBytes, .control = "Edit21"},
    {.name = "PctToArmor", .offset = 280, .kind = K::TwoBytes, .control = "Edit22"},
    {.name = "Light", .offset = 328, .kind = K::TwoBytes, .control = "Edit23"},
    {.name = "MinAddDmg", .offset = 348, .kind = K::TwoBytes, .control = "Edit27"},
    {.name = "MaxAddDmg", .offset = 352, .kind = K::TwoBytes, .control = "Edit28"},
    {.name = "Byte388", .offset = 388, .kind = K::OneByte, .control = "Edit26"},
    {.name = "Price", .offset = 228, .kind = K::ThreeBytes, .control = "Edit30"},
    {.name = "UnidPrice", .offset = 224, .kind = K::ThreeBytes, .control = "Edit31"},
    {.name = "PlusSpellLv", .offset = 332, .kind = K::OneByte, .control = "Edit29"},
    {.name = "DmgAbsorbed", .offset = 324, .kind = K::Absorbed, .control = "Edit32"},
};

QString nameOf(const char *control)
{
    return QString::fromLatin1(control);
}

void showQuality(qint32 value, FieldView &view)
{
    // Any other value leaves the buttons as the previous record set them.
    if (value >= 0 && value < int(std::size(qualityButtons)))
        view.setChecked(nameOf(qualityButtons[value]), true);
}

void storeQuality(const FieldView &view, qint32 &entry)
{
    // With no button checked the byte keeps its value.
    for (int choice = 0; choice < int(std::size(qualityButtons)); ++choice)
        if (view.isChecked(nameOf(qualityButtons[choice])))
            entry = choice;
}

void showFlag(qint32 value, FieldView &view, const QString &control)
{
    if (value == 0 || value == 1)
        view.setChecked(control, value == 1);
}

} // namespace

std::span<const RecordField> recordFields()
{
    return fields;
}

void ShowFields(const ItemRecord &record, FieldView &view)
{
    for (const RecordField &field : fields) {
        const QString control = nameOf(field.control);
        switch (field.kind) {
        case K::Name:
            view.setText(control, showName(record, field.offset));
            break;
        case K::Quality:
            showQuality(fileByteOf(record[field.offset]), view);
            break;
        case K::Flag:
            showFlag(fileByteOf(record[field.offset]), view, control);
            break;
        default:
            view.setText(control, showNumber(field.kind, record, field.offset));
            break;
        }
    }
}

void StoreFields(const FieldView &view, ItemRecord &record)
{
    for (const RecordField &field : fields) {
        const QString control = nameOf(field.control);
        switch (field.kind) {
        case K::Name:
            storeName(record, field.offset, view.text(control));
            break;
        case K::Quality:
            storeQuality(view, record[field.offset]);
            break;
        case K::Flag:
            record[field.offset] = view.isChecked(control) ? 1 : 0;
            break;
        default:
            storeNumber(field.kind, record, field.offset, view.text(control));
            break;
        }
    }
}
