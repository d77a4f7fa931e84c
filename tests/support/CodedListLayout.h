#pragma once

#include "lists/NameListLayout.h"

// The ten coded lists as the name list's layout defines them, in fill and
// store order, written out for the tests so that a slip in the program's own
// table cannot hide behind itself. A section takes its lines from the
// markers; its fixed line numbers are unused.
struct CodedListLayout
{
    const char *field;
    const char *control;
    int offset;
    bool decimal;
    NameListSection section;
    int first;
    int lastFilled;
    int lastMatched; // Spell offers line 318 but never matches it
};

inline constexpr CodedListLayout codedListLayout[] = {
    {"EquipPlace", "ComboBox1", 217, true, NameListSection::None, 2, 8, 8},
    {"ItemClass", "ComboBox2", 218, true, NameListSection::None, 10, 13, 13},
    {"Graphic", "ComboBox3", 220, false, NameListSection::None, 40, 265, 265},
    {"Prefix", "ComboBox4", 360, false, NameListSection::Affix, 0, -1, -1},
    {"Suffix", "ComboBox5", 361, false, NameListSection::Affix, 0, -1, -1},
    {"MagicStuff", "ComboBox6", 248, false, NameListSection::MagicStuff, 0, -1, -1},
    {"Spell", "ComboBox7", 252, false, NameListSection::None, 267, 318, 317},
    {"MagicSpec", "ComboBox8", 245, false, NameListSection::None, 15, 18, 18},
    {"CombatSpec", "ComboBox9", 246, false, NameListSection::None, 20, 26, 26},
    {"AdditDamage", "ComboBox10", 320, true, NameListSection::None, 28, 31, 31},
};
