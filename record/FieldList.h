#pragma once

// Every field of the record, said once, in the order of its offset. The
// `Field` enum, the field table (key, offset, kind, label) and the coded
// lists' table are all made from these rows, so no field is written twice.
// A user of the list passes two macros, one for each form of row:
//
//   FIELD(id, offset, kind, label)
//   CODED(id, offset, label, form, section, firstLine, lastFilled, lastMatched, fillRank, matchRank)
//
// id       the field's key, as every front end spells it (mgi's keys, JSON,
//          table headers): it is the id's own spelling
// offset   its first byte, counted from the start of the file
// kind     its FieldKind; a CODED row is always a Code
// label    its name in words, as the window's label shows it but without the
//          blanks and the colon that set it off on the screen; the field's
//          control takes it as its accessible name and as the name its
//          tooltip begins with, and a label control is the buddy of the box
//          whose label its caption says
//
// A coded field holds the code of a line of the name list; its columns only
// mean something to the coded lists one layer up (lists/), which is why they
// are plain words here:
// form        Decimal or Hexadecimal: how a line's code is read on a match
// section     None for a fixed range of lines, or the marker section the
//             lines lie between (MagicStuff, Affix), whose line columns are 0
// firstLine   the fixed range's first line, counted from 0
// lastFilled  its last line offered in the list
// lastMatched its last line a record's code is looked for in
// fillRank    its place in the order the lists are filled and stored, 1 first
// matchRank   its place in the order the lists are matched, 1 first
#define MGI_FIELD_LIST(FIELD, CODED)                                              \
    FIELD(Identified, 84, Flag, "Identified")                                     \
    FIELD(Quality, 88, Quality, "Quality")                                        \
    FIELD(UnidName, 89, Name, "UnID N n P")                                       \
    FIELD(ItemName, 153, Name, "Name n Price")                                    \
    CODED(EquipPlace, 217, "Equip place", Decimal, None, 2, 8, 8, 1, 2)           \
    CODED(ItemClass, 218, "Class", Decimal, None, 10, 13, 13, 2, 1)               \
    CODED(Graphic, 220, "Graphic", Hexadecimal, None, 40, 265, 265, 3, 10)        \
    FIELD(UnidPrice, 224, ThreeBytes, "UnID Price")                               \
    FIELD(Price, 228, ThreeBytes, "Price")                                        \
    FIELD(MinDmg, 232, TwoBytes, "Min Dmg")                                       \
    FIELD(MaxDmg, 236, TwoBytes, "Max Dmg")                                       \
    FIELD(Armor, 240, TwoBytes, "Armor")                                          \
    CODED(MagicSpec, 245, "Magic Spec.", Hexadecimal, None, 15, 18, 18, 8, 5)     \
    CODED(CombatSpec, 246, "Combat Spec.", Hexadecimal, None, 20, 26, 26, 9, 4)   \
    CODED(MagicStuff, 248, "Magic Stuff", Hexadecimal, MagicStuff, 0, 0, 0, 6, 7) \
    /* Spell offers line 318 but never matches it */                              \
    CODED(Spell, 252, "Spell", Hexadecimal, None, 267, 318, 317, 7, 6)            \
    FIELD(Charges, 256, TwoBytes, "Charges")                                      \
    FIELD(MaxCharges, 260, TwoBytes, "Max Charg")                                 \
    FIELD(Dur, 264, TwoBytes, "Dur")                                              \
    FIELD(MaxDur, 268, TwoBytes, "Max Dur")                                       \
    FIELD(PctToDmg, 272, TwoBytes, "+ % To Dmg")                                  \
    FIELD(PctToHit, 276, TwoBytes, "+ % To Hit")                                  \
    FIELD(PctToArmor, 280, TwoBytes, "+ % To Armor")                              \
    FIELD(PlusStrength, 284, OneByte, "+ Strength")                               \
    FIELD(PlusMagic, 288, OneByte, "+ Magic")                                     \
    FIELD(PlusDex, 292, OneByte, "+ Dex")                                         \
    FIELD(PlusVitality, 296, OneByte, "+ Vitality")                               \
    FIELD(ResistFire, 300, TwoBytes, "Res Fire")                                  \
    FIELD(ResistLit, 304, TwoBytes, "Res Lit")                                    \
    FIELD(ResistMag, 308, TwoBytes, "Res Mag")                                    \
    FIELD(PlusMana, 312, SixtyFourths, "+ Mana")                                  \
    FIELD(PlusHealth, 316, SixtyFourths, "+ Health")                              \
    CODED(AdditDamage, 320, "Addit. Damage", Decimal, None, 28, 31, 31, 10, 3)    \
    FIELD(DmgAbsorbed, 324, Absorbed, "Dmg Apsorbed")                             \
    FIELD(Light, 328, TwoBytes, "+ % /10 Light")                                  \
    FIELD(PlusSpellLv, 332, OneByte, "+Spell Lv")                                 \
    FIELD(MinAddDmg, 348, TwoBytes, "Min Add Dmg")                                \
    FIELD(MaxAddDmg, 352, TwoBytes, "Max Add Dmg")                                \
    CODED(Prefix, 360, "Prefix", Hexadecimal, Affix, 0, 0, 0, 4, 8)               \
    CODED(Suffix, 361, "Sufix", Hexadecimal, Affix, 0, 0, 0, 5, 9)                \
    FIELD(Strength, 380, OneByte, "Strength")                                     \
    FIELD(Magic, 381, OneByte, "Magic")                                           \
    FIELD(Dexterity, 382, OneByte, "Dexterity")                                   \
    FIELD(Byte388, 388, OneByte, "?")
