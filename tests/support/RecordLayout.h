#pragma once

#include "record/FieldKinds.h"

// The record layout as the file format defines it, written out for the tests
// on their own so that a slip in the program's table cannot hide behind
// itself: names and flags first, then the thirty number boxes in the order
// they are shown and stored. The coded lists are in CodedListLayout.h.
struct LayoutRow
{
    const char *field;
    int offset;
    int width;
    const char *control;
    FieldKind kind;
};

inline constexpr LayoutRow recordLayout[] = {
    {"UnidName", 89, 64, "Edit25", FieldKind::Name},           {"ItemName", 153, 64, "Edit24", FieldKind::Name},
    {"Quality", 88, 1, "RadioButton1", FieldKind::Quality},    {"Identified", 84, 1, "CheckBox1", FieldKind::Flag},
    {"Strength", 380, 1, "Edit2", FieldKind::OneByte},         {"Magic", 381, 1, "Edit3", FieldKind::OneByte},
    {"Dexterity", 382, 1, "Edit4", FieldKind::OneByte},        {"PlusStrength", 284, 1, "Edit5", FieldKind::OneByte},
    {"PlusMagic", 288, 1, "Edit6", FieldKind::OneByte},        {"PlusDex", 292, 1, "Edit7", FieldKind::OneByte},
    {"PlusVitality", 296, 1, "Edit8", FieldKind::OneByte},     {"MinDmg", 232, 2, "Edit9", FieldKind::TwoBytes},
    {"MaxDmg", 236, 2, "Edit10", FieldKind::TwoBytes},         {"Dur", 264, 2, "Edit11", FieldKind::TwoBytes},
    {"MaxDur", 268, 2, "Edit12", FieldKind::TwoBytes},         {"Charges", 256, 2, "Edit13", FieldKind::TwoBytes},
    {"MaxCharges", 260, 2, "Edit14", FieldKind::TwoBytes},     {"Armor", 240, 2, "Edit15", FieldKind::TwoBytes},
    {"ResistFire", 300, 2, "Edit16", FieldKind::TwoBytes},     {"ResistLit", 304, 2, "Edit17", FieldKind::TwoBytes},
    {"ResistMag", 308, 2, "Edit18", FieldKind::TwoBytes},      {"PlusMana", 312, 2, "Edit19", FieldKind::SixtyFourths},
    {"PlusHealth", 316, 2, "Edit20", FieldKind::SixtyFourths}, {"PctToDmg", 272, 2, "Edit1", FieldKind::TwoBytes},
    {"PctToHit", 276, 2, "Edit21", FieldKind::TwoBytes},       {"PctToArmor", 280, 2, "Edit22", FieldKind::TwoBytes},
    {"Light", 328, 2, "Edit23", FieldKind::TwoBytes},          {"MinAddDmg", 348, 2, "Edit27", FieldKind::TwoBytes},
    {"MaxAddDmg", 352, 2, "Edit28", FieldKind::TwoBytes},      {"Byte388", 388, 1, "Edit26", FieldKind::OneByte},
    {"Price", 228, 3, "Edit30", FieldKind::ThreeBytes},        {"UnidPrice", 224, 3, "Edit31", FieldKind::ThreeBytes},
    {"PlusSpellLv", 332, 1, "Edit29", FieldKind::OneByte},     {"DmgAbsorbed", 324, 4, "Edit32", FieldKind::Absorbed},
};

// The code bytes of the coded lists: no field of this table may reach them.
inline constexpr int codeBytes[] = {217, 218, 220, 245, 246, 248, 252, 320, 360, 361};
