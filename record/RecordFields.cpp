#include "record/RecordFields.h"

#include <array>

namespace {

using K = FieldKind;

// Offsets are bytes from the start of the file.
constexpr RecordField fields[] = {
    {"UnidName", 89, K::Name, "Edit25"},
    {"ItemName", 153, K::Name, "Edit24"},
    {"Quality", 88, K::Quality, "RadioButton1"},
    {"Identified", 84, K::Flag, "CheckBox1"},
    {"Strength", 380, K::OneByte, "Edit2"},
    {"Magic", 381, K::OneByte, "Edit3"},
    {"Dexterity", 382, K::OneByte, "Edit4"},
    {"PlusStrength", 284, K::OneByte, "Edit5"},
    {"PlusMagic", 288, K::OneByte, "Edit6"},
    {"PlusDex", 292, K::OneByte, "Edit7"},
    {"PlusVitality", 296, K::OneByte, "Edit8"},
    {"MinDmg", 232, K::TwoBytes, "Edit9"},
    {"MaxDmg", 236, K::TwoBytes, "Edit10"},
    {"Dur", 264, K::TwoBytes, "Edit11"},
    {"MaxDur", 268, K::TwoBytes, "Edit12"},
    {"Charges", 256, K::TwoBytes, "Edit13"},
    {"MaxCharges", 260, K::TwoBytes, "Edit14"},
    {"Armor", 240, K::TwoBytes, "Edit15"},
    {"ResistFire", 300, K::TwoBytes, "Edit16"},
    {"ResistLit", 304, K::TwoBytes, "Edit17"},
    {"ResistMag", 308, K::TwoBytes, "Edit18"},
    {"PlusMana", 312, K::SixtyFourths, "Edit19"},
    {"PlusHealth", 316, K::SixtyFourths, "Edit20"},
    {"PctToDmg", 272, K::TwoBytes, "Edit1"},
    {"PctToHit", 276, K::TwoBytes, "Edit21"},
    {"PctToArmor", 280, K::TwoBytes, "Edit22"},
    {"Light", 328, K::TwoBytes, "Edit23"},
    {"MinAddDmg", 348, K::TwoBytes, "Edit27"},
    {"MaxAddDmg", 352, K::TwoBytes, "Edit28"},
    {"Byte388", 388, K::OneByte, "Edit26"},
    {"Price", 228, K::ThreeBytes, "Edit30"},
    {"UnidPrice", 224, K::ThreeBytes, "Edit31"},
    {"PlusSpellLv", 332, K::OneByte, "Edit29"},
    {"DmgAbsorbed", 324, K::Absorbed, "Edit32"},
};

QString nameOf(const char *control)
{
    return QString::fromLatin1(control);
}

// The component names as QStrings, made once rather than at every Load and Save.
const QString &controlOf(const RecordField &field)
{
    static const auto names = [] {
        std::array<QString, std::size(fields)> made;
        for (std::size_t i = 0; i < std::size(fields); ++i)
            made[i] = nameOf(fields[i].control);
        return made;
    }();
    return names[std::size_t(&field - fields)];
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
        const QString &control = controlOf(field);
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
        const QString &control = controlOf(field);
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
