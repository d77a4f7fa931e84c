#include "record/RecordFields.h"

#include "record/KindDescriptors.h"

#include <array>
#include <string_view>

namespace {

using F = Field;
using K = FieldKind;

// Offsets are bytes from the start of the file.
constexpr RecordField fields[] = {
    {F::Identified, "Identified", 84, K::Flag},
    {F::Quality, "Quality", 88, K::Quality},
    {F::UnidName, "UnidName", 89, K::Name},
    {F::ItemName, "ItemName", 153, K::Name},
    {F::EquipPlace, "EquipPlace", 217, K::Code},
    {F::ItemClass, "ItemClass", 218, K::Code},
    {F::Graphic, "Graphic", 220, K::Code},
    {F::UnidPrice, "UnidPrice", 224, K::ThreeBytes},
    {F::Price, "Price", 228, K::ThreeBytes},
    {F::MinDmg, "MinDmg", 232, K::TwoBytes},
    {F::MaxDmg, "MaxDmg", 236, K::TwoBytes},
    {F::Armor, "Armor", 240, K::TwoBytes},
    {F::MagicSpec, "MagicSpec", 245, K::Code},
    {F::CombatSpec, "CombatSpec", 246, K::Code},
    {F::MagicStuff, "MagicStuff", 248, K::Code},
    {F::Spell, "Spell", 252, K::Code},
    {F::Charges, "Charges", 256, K::TwoBytes},
    {F::MaxCharges, "MaxCharges", 260, K::TwoBytes},
    {F::Dur, "Dur", 264, K::TwoBytes},
    {F::MaxDur, "MaxDur", 268, K::TwoBytes},
    {F::PctToDmg, "PctToDmg", 272, K::TwoBytes},
    {F::PctToHit, "PctToHit", 276, K::TwoBytes},
    {F::PctToArmor, "PctToArmor", 280, K::TwoBytes},
    {F::PlusStrength, "PlusStrength", 284, K::OneByte},
    {F::PlusMagic, "PlusMagic", 288, K::OneByte},
    {F::PlusDex, "PlusDex", 292, K::OneByte},
    {F::PlusVitality, "PlusVitality", 296, K::OneByte},
    {F::ResistFire, "ResistFire", 300, K::TwoBytes},
    {F::ResistLit, "ResistLit", 304, K::TwoBytes},
    {F::ResistMag, "ResistMag", 308, K::TwoBytes},
    {F::PlusMana, "PlusMana", 312, K::SixtyFourths},
    {F::PlusHealth, "PlusHealth", 316, K::SixtyFourths},
    {F::AdditDamage, "AdditDamage", 320, K::Code},
    {F::DmgAbsorbed, "DmgAbsorbed", 324, K::Absorbed},
    {F::Light, "Light", 328, K::TwoBytes},
    {F::PlusSpellLv, "PlusSpellLv", 332, K::OneByte},
    {F::MinAddDmg, "MinAddDmg", 348, K::TwoBytes},
    {F::MaxAddDmg, "MaxAddDmg", 352, K::TwoBytes},
    {F::Prefix, "Prefix", 360, K::Code},
    {F::Suffix, "Suffix", 361, K::Code},
    {F::Strength, "Strength", 380, K::OneByte},
    {F::Magic, "Magic", 381, K::OneByte},
    {F::Dexterity, "Dexterity", 382, K::OneByte},
    {F::Byte388, "Byte388", 388, K::OneByte},
};
static_assert(std::size(fields) == fieldCount);

constexpr bool rowsInIdOrder()
{
    for (std::size_t i = 0; i < std::size(fields); ++i)
        if (int(fields[i].id) != int(i) || (i > 0 && fields[i].offset < fields[i - 1].offset + fields[i - 1].width()))
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "rows are in the order of their ids, by offset, and do not overlap");

constexpr const RecordField *row(Field id)
{
    return &fields[int(id)];
}

constexpr const RecordField *showOrder[] = {
    row(F::UnidName), row(F::ItemName), row(F::Quality), row(F::Identified),
    row(F::Strength), row(F::Magic), row(F::Dexterity), row(F::PlusStrength), row(F::PlusMagic), row(F::PlusDex),
    row(F::PlusVitality), row(F::MinDmg), row(F::MaxDmg), row(F::Dur), row(F::MaxDur), row(F::Charges),
    row(F::MaxCharges), row(F::Armor), row(F::ResistFire), row(F::ResistLit), row(F::ResistMag), row(F::PlusMana),
    row(F::PlusHealth), row(F::PctToDmg), row(F::PctToHit), row(F::PctToArmor), row(F::Light), row(F::MinAddDmg),
    row(F::MaxAddDmg), row(F::Byte388), row(F::Price), row(F::UnidPrice), row(F::PlusSpellLv), row(F::DmgAbsorbed),
};

constexpr bool everyShownFieldOnce()
{
    int shown = 0;
    for (const RecordField &field : fields) {
        int times = 0;
        for (const RecordField *entry : showOrder)
            times += entry == &field ? 1 : 0;
        if (times != (field.kind == K::Code ? 0 : 1))
            return false;
        shown += times;
    }
    return shown == int(std::size(showOrder));
}
static_assert(everyShownFieldOnce(), "every field but the codes is shown once");

} // namespace

std::span<const RecordField> recordFields()
{
    return fields;
}

const RecordField &recordField(Field id)
{
    return *row(id);
}

const RecordField *findRecordField(QStringView key)
{
    for (const RecordField &field : fields)
        if (key == QLatin1StringView(field.key))
            return &field;
    return nullptr;
}

std::span<const RecordField *const> fieldsInShowOrder()
{
    return showOrder;
}

void ShowFields(const ItemRecord &record, FieldView &view)
{
    for (const RecordField *field : showOrder)
        kindOf(*field).show(record, *field, view);
}

void StoreField(const FieldView &view, const RecordField &field, ItemRecord &record)
{
    kindOf(field).store(view, field, record);
}

void StoreFields(const FieldView &view, ItemRecord &record)
{
    for (const RecordField *field : showOrder)
        StoreField(view, *field, record);
}
