/*
 * Builds the record's table of fields from the field list at compile time and answers the lookups
 * of RecordFields.h from it. The table is indexed by id, so recordField is a direct index, while
 * findRecordField walks it by key. showOrder points into the same table and fixes the order in
 * which Load and Save walk the fields that are not codes. Static assertions check order, overlap,
 * labels and show order while compiling, so a bad edit to the field list stops the build.
 */
#include "record/RecordFields.h"

#include <array>
#include <string_view>

namespace {

using F = Field;
using K = FieldKind;

// Each list entry becomes one initializer; a coded row drops its extra arguments and becomes a
// field of kind Code.
#define MGI_FIELD_ROW(id, offset, kind, label) RecordField{F::id, #id, offset, K::kind, label},
#define MGI_CODED_ROW(id, offset, label, ...) MGI_FIELD_ROW(id, offset, Code, label)
constexpr RecordField fields[] = {MGI_FIELD_LIST(MGI_FIELD_ROW, MGI_CODED_ROW)};
#undef MGI_CODED_ROW
#undef MGI_FIELD_ROW
static_assert(std::size(fields) == fieldCount);

// Row i must have id i, which row() relies on, and must start no earlier than the previous row
// ends: after a 2-byte field at 232 the next may start at 234, not 233.
constexpr bool rowsInIdOrder()
{
    for (std::size_t i = 0; i < std::size(fields); ++i)
        if (int(fields[i].id) != int(i) || (i > 0 && fields[i].offset < fields[i - 1].offset + fields[i - 1].width()))
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "rows are in the order of their ids, by offset, and do not overlap");

// A label control finds its box by the label its caption says, so two fields
// may not share one, and a label holds none of a caption's setting-off.
constexpr bool labelsDistinctAndBare()
{
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const std::string_view label = fields[i].label;
        if (label.empty() || label.front() == ' ' || label.back() == ' ' || label.back() == ':')
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (label == fields[j].label)
                return false;
    }
    return true;
}
static_assert(labelsDistinctAndBare(), "every field has a label of its own, without blanks or colon around it");

// Indexing by id is right only because rowsInIdOrder holds.
constexpr const RecordField *row(Field id)
{
    return &fields[int(id)];
}

constexpr const RecordField *showOrder[] = {
    row(F::UnidName),     row(F::ItemName),   row(F::Quality),      row(F::Identified),  row(F::Strength),
    row(F::Magic),        row(F::Dexterity),  row(F::PlusStrength), row(F::PlusMagic),   row(F::PlusDex),
    row(F::PlusVitality), row(F::MinDmg),     row(F::MaxDmg),       row(F::Dur),         row(F::MaxDur),
    row(F::Charges),      row(F::MaxCharges), row(F::Armor),        row(F::ResistFire),  row(F::ResistLit),
    row(F::ResistMag),    row(F::PlusMana),   row(F::PlusHealth),   row(F::PctToDmg),    row(F::PctToHit),
    row(F::PctToArmor),   row(F::Light),      row(F::MinAddDmg),    row(F::MaxAddDmg),   row(F::Byte388),
    row(F::Price),        row(F::UnidPrice),  row(F::PlusSpellLv),  row(F::DmgAbsorbed),
};

// A coded row must appear in showOrder zero times and any other row exactly once; the final total
// also fails if an entry matches no row.
constexpr bool everyShownFieldOnce()
{
    int shown = 0;
    for (const RecordField &field : fields) {
        int times = 0;
        for (const RecordField *entry : showOrder)
            times += entry == &field ? 1 : 0;
        if (times != (field.isCoded() ? 0 : 1))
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

// A linear, case-sensitive search that compares the key with each row's Latin-1 key; an unknown
// key gives null.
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
