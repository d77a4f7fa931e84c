/*
 * Turns the table of bindings into arrays of the window's controls, indexed by field, so that a
 * field's control is found by its id alone. Each row names a field and a pointer to a member of
 * MainControls; the constructor reads those members from one window's controls. Compile-time
 * checks make sure that the table holds exactly one row for each field, in field order, which is
 * what lets a field's id index the arrays.
 */
#include "ui/FieldBindings.h"

namespace {

using F = Field;
using C = MainControls;

// Designated initializers leave every other pointer of a row null, and the constructor and
// control() rely on that to tell the kind of control apart. Quality alone fills choices, one
// button a choice.
constexpr FieldBinding bindings[] = {
    {.field = F::Identified, .check = &C::CheckBox1},
    {.field = F::Quality, .choices = {&C::RadioButton1, &C::RadioButton2, &C::RadioButton3}},
    {.field = F::UnidName, .box = &C::Edit25},
    {.field = F::ItemName, .box = &C::Edit24},
    {.field = F::EquipPlace, .list = &C::ComboBox1},
    {.field = F::ItemClass, .list = &C::ComboBox2},
    {.field = F::Graphic, .list = &C::ComboBox3},
    {.field = F::UnidPrice, .box = &C::Edit31},
    {.field = F::Price, .box = &C::Edit30},
    {.field = F::MinDmg, .box = &C::Edit9},
    {.field = F::MaxDmg, .box = &C::Edit10},
    {.field = F::Armor, .box = &C::Edit15},
    {.field = F::MagicSpec, .list = &C::ComboBox8},
    {.field = F::CombatSpec, .list = &C::ComboBox9},
    {.field = F::MagicStuff, .list = &C::ComboBox6},
    {.field = F::Spell, .list = &C::ComboBox7},
    {.field = F::Charges, .box = &C::Edit13},
    {.field = F::MaxCharges, .box = &C::Edit14},
    {.field = F::Dur, .box = &C::Edit11},
    {.field = F::MaxDur, .box = &C::Edit12},
    {.field = F::PctToDmg, .box = &C::Edit1},
    {.field = F::PctToHit, .box = &C::Edit21},
    {.field = F::PctToArmor, .box = &C::Edit22},
    {.field = F::PlusStrength, .box = &C::Edit5},
    {.field = F::PlusMagic, .box = &C::Edit6},
    {.field = F::PlusDex, .box = &C::Edit7},
    {.field = F::PlusVitality, .box = &C::Edit8},
    {.field = F::ResistFire, .box = &C::Edit16},
    {.field = F::ResistLit, .box = &C::Edit17},
    {.field = F::ResistMag, .box = &C::Edit18},
    {.field = F::PlusMana, .box = &C::Edit19},
    {.field = F::PlusHealth, .box = &C::Edit20},
    {.field = F::AdditDamage, .list = &C::ComboBox10},
    {.field = F::DmgAbsorbed, .box = &C::Edit32},
    {.field = F::Light, .box = &C::Edit23},
    {.field = F::PlusSpellLv, .box = &C::Edit29},
    {.field = F::MinAddDmg, .box = &C::Edit27},
    {.field = F::MaxAddDmg, .box = &C::Edit28},
    {.field = F::Prefix, .list = &C::ComboBox4},
    {.field = F::Suffix, .list = &C::ComboBox5},
    {.field = F::Strength, .box = &C::Edit2},
    {.field = F::Magic, .box = &C::Edit3},
    {.field = F::Dexterity, .box = &C::Edit4},
    {.field = F::Byte388, .box = &C::Edit26},
};
// Together with the order check below, this means every field has exactly one row, so no field's
// arrays are left empty by a missing row.
static_assert(std::size(bindings) == fieldCount, "every field has its control");

// Row i must bind the field whose id is i: with 44 rows, a field out of place or bound twice fails
// the build.
constexpr bool bindingsInFieldOrder()
{
    for (std::size_t i = 0; i < std::size(bindings); ++i)
        if (int(bindings[i].field) != int(i))
            return false;
    return true;
}
static_assert(bindingsInFieldOrder(), "one binding a field, in the order of the fields");

} // namespace

FieldControls::FieldControls(const MainControls &controls)
{
    for (const FieldBinding &binding : bindings) {
        // The field's id, used as the index into each array; the order check makes it equal to the
        // row's position.
        const auto at = std::size_t(binding.field);
        if (binding.box)
            m_boxes[at] = controls.*binding.box;
        if (binding.list)
            m_lists[at] = controls.*binding.list;
        if (binding.check)
            m_checks[at] = controls.*binding.check;
        // Only the Quality row has a first choice, so this branch records which field the buttons
        // show and copies all its buttons.
        if (binding.choices[0]) {
            m_buttonsField = binding.field;
            for (int choice = 0; choice < qualityChoices; ++choice)
                m_choices[std::size_t(choice)] = controls.*binding.choices[choice];
        }
    }
    // The panel holding the buttons stands for Quality wherever a single widget is needed.
    m_choicePanel = controls.Panel1;
}

// Tries the name or number box, then the list, then the check box. A field with none of these can
// only be Quality, so it falls through to the buttons' panel.
QWidget *FieldControls::control(const RecordField &field) const
{
    if (QWidget *shown = box(field))
        return shown;
    if (QWidget *shown = list(field))
        return shown;
    if (QWidget *shown = check(field))
        return shown;
    return m_choicePanel;
}
