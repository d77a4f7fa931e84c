/*
 * Describes the main window as one compile-time table of control specs in design pixels: five
 * bevels that frame its areas, then labels paired with edit or combo boxes in a top band, three
 * columns and a lower band, the four command buttons, and the quality panel with its radio buttons
 * and the check box. Small constexpr helpers fill the repeated fields, so each row reads as name,
 * position and text, and mainWindowLayout hands the table out as a span.
 */
#include "ui/MainWindowLayout.h"

#include <array>

namespace {

using K = ControlKind;

// Shared by every edit and combo box; rows sit 24 pixels apart, so 21 leaves a 3-pixel gap: Edit9
// at 88 ends at 109 and Edit10 starts at 112.
constexpr int boxHeight = 21;
// With labelDrop this puts a label's bottom on its box's bottom: 8 + 13 = 21.
constexpr int labelHeight = 13;
// A label stands level with the lower part of its box.
constexpr int labelDrop = 8;

// Takes the top of the box it labels, not its own: Label9 with box top 88 lands at 96 and ends at
// 109, like Edit9. Width is passed as 0 and no tab value is given.
constexpr ControlSpec label(const char *name, int left, int boxTop, const char *text)
{
    return {name, K::Label, left, boxTop + labelDrop, 0, labelHeight, text};
}

// Text is empty and the height is always boxHeight; the tab values passed here run from 0 to 45
// down the table.
constexpr ControlSpec box(const char *name, K kind, int left, int top, int width, int tab)
{
    return {name, kind, left, top, width, boxHeight, "", tab};
}

// Every command button is 41 by 25: BitBtn1 at 504 ends at 545, and BitBtn2 at 552 ends at 593,
// inside Bevel5's right edge at 601.
constexpr ControlSpec button(const char *name, int left, int top, const char *caption, int tab)
{
    return {name, K::Button, left, top, 41, 25, caption, tab};
}

// Only name, kind and rectangle are set; the trailing fields take ControlSpec's defaults.
constexpr ControlSpec bevel(const char *name, int left, int top, int width, int height)
{
    return {name, K::Bevel, left, top, width, height};
}

// Columns: labels and boxes share their left edge and width within an area.
constexpr int leftLabel = 8, leftBox = 64, middleLabel = 200, middleBox = 280, rightLabel = 416, rightBox = 472;
// 121 keeps each box inside its bevel: 64 + 121 = 185 within Bevel1's 8 to 193, 280 + 121 = 401
// within Bevel2's 200 to 409, and 472 + 121 = 593 within Bevel3's 416 to 601.
constexpr int columnWidth = 121;

// Tab values for the controls that take one run from 0 to 47 in table order: the top band, each
// column left to right, the lower band, Panel1 and then CheckBox1. A control inserted mid-table
// therefore means renumbering those after it. The radio buttons start again at 0, name Panel1 in
// their last field and use small offsets (8, 32, 56). In the lower band the 313-wide affix boxes
// reach 593, while the 145-wide ones stop at 425, leaving room for Panel1 at 440.
constexpr auto controls = std::to_array<ControlSpec>({
    bevel("Bevel5", 8, 0, 593, 73),
    bevel("Bevel1", 8, 80, 185, 377),
    bevel("Bevel2", 200, 80, 209, 201),
    bevel("Bevel3", 416, 80, 185, 201),
    bevel("Bevel4", 200, 288, 401, 169),

    // Top band: names and prices, and the four commands.
    label("Label30", 8, 8, "Name n Price"),
    box("Edit24", K::NameEdit, 80, 8, 337, 0),
    box("Edit30", K::Edit, 424, 8, 73, 1),
    label("Label31", 8, 40, "UnID N n P"),
    box("Edit25", K::NameEdit, 80, 40, 337, 2),
    box("Edit31", K::Edit, 424, 40, 73, 3),
    button("BitBtn1", 504, 8, "Load", 4),
    button("BitBtn2", 552, 8, "Save", 5),
    button("Button1", 504, 40, "About", 6),
    button("Button2", 552, 40, "Exit", 7),

    // Left column.
    label("Label9", leftLabel, 88, "Min Dmg"),
    box("Edit9", K::Edit, leftBox, 88, columnWidth, 8),
    label("Label10", leftLabel, 112, "Max Dmg"),
    box("Edit10", K::Edit, leftBox, 112, columnWidth, 9),
    label("Label11", leftLabel, 136, "Dur"),
    box("Edit11", K::Edit, leftBox, 136, columnWidth, 10),
    label("Label12", leftLabel, 160, "Max Dur"),
    box("Edit12", K::Edit, leftBox, 160, columnWidth, 11),
    label("Label13", leftLabel, 184, "Charges"),
    box("Edit13", K::Edit, leftBox, 184, columnWidth, 12),
    label("Label14", leftLabel, 208, "Max Charg"),
    box("Edit14", K::Edit, leftBox, 208, columnWidth, 13),
    label("Label15", leftLabel, 232, "Armor"),
    box("Edit15", K::Edit, leftBox, 232, columnWidth, 14),
    label("Label39", leftLabel, 264, "+Spell Lv"),
    box("Edit29", K::Edit, leftBox, 264, columnWidth, 15),
    label("Label2", leftLabel, 288, "Strength : "),
    box("Edit2", K::Edit, leftBox, 288, columnWidth, 16),
    label("Label3", leftLabel, 312, "Magic :"),
    box("Edit3", K::Edit, leftBox, 312, columnWidth, 17),
    label("Label4", leftLabel, 336, "Dexterity :"),
    box("Edit4", K::Edit, leftBox, 336, columnWidth, 18),
    label("Label5", leftLabel, 360, "+ Strength"),
    box("Edit5", K::Edit, leftBox, 360, columnWidth, 19),
    label("Label6", leftLabel, 384, "+ Magic"),
    box("Edit6", K::Edit, leftBox, 384, columnWidth, 20),
    label("Label7", leftLabel, 408, "+ Dex"),
    box("Edit7", K::Edit, leftBox, 408, columnWidth, 21),
    label("Label8", leftLabel, 432, "+ Vitality"),
    box("Edit8", K::Edit, leftBox, 432, columnWidth, 22),

    // Middle column.
    label("Label32", middleLabel, 88, "+ % To Dmg"),
    box("Edit1", K::Edit, middleBox, 88, columnWidth, 23),
    label("Label33", middleLabel, 112, "+ % To Hit"),
    box("Edit21", K::Edit, middleBox, 112, columnWidth, 24),
    label("Label34", middleLabel, 136, "+ % To Armor"),
    box("Edit22", K::Edit, middleBox, 136, columnWidth, 25),
    label("Label35", middleLabel, 160, "+ % /10 Light"),
    box("Edit23", K::Edit, middleBox, 160, columnWidth, 26),
    label("Label40", middleLabel, 184, "Dmg Apsorbed"),
    box("Edit32", K::Edit, middleBox, 184, columnWidth, 27),
    label("Label37", middleLabel, 208, "Min Add Dmg"),
    box("Edit27", K::Edit, middleBox, 208, columnWidth, 28),
    label("Label38", middleLabel, 232, "Max Add Dmg"),
    box("Edit28", K::Edit, middleBox, 232, columnWidth, 29),
    label("Label36", middleLabel, 256, "? "),
    box("Edit26", K::Edit, middleBox, 256, columnWidth, 30),

    // Right column.
    label("Label16", rightLabel, 88, "Res Fire"),
    box("Edit16", K::Edit, rightBox, 88, columnWidth, 31),
    label("Label17", rightLabel, 112, "Res Lit"),
    box("Edit17", K::Edit, rightBox, 112, columnWidth, 32),
    label("Label18", rightLabel, 136, "Res Mag"),
    box("Edit18", K::Edit, rightBox, 136, columnWidth, 33),
    label("Label19", rightLabel, 160, "+ Mana"),
    box("Edit19", K::Edit, rightBox, 160, columnWidth, 34),
    label("Label20", rightLabel, 184, "+ Health"),
    box("Edit20", K::Edit, rightBox, 184, columnWidth, 35),
    label("Label1", rightLabel, 208, "Equip place"),
    box("ComboBox1", K::ComboBox, rightBox, 208, columnWidth, 36),
    label("Label21", rightLabel, 232, "Class"),
    box("ComboBox2", K::ComboBox, rightBox, 232, columnWidth, 37),
    label("Label22", rightLabel, 256, "Graphic"),
    box("ComboBox3", K::ComboBox, rightBox, 256, columnWidth, 38),

    // Lower band: affixes and the other coded lists.
    label("Label23", middleLabel, 288, "Prefix"),
    box("ComboBox4", K::ComboBox, middleBox, 288, 313, 39),
    label("Label24", middleLabel, 312, "Sufix"),
    box("ComboBox5", K::ComboBox, middleBox, 312, 313, 40),
    label("Label25", middleLabel, 336, "Magic Stuff"),
    box("ComboBox6", K::ComboBox, middleBox, 336, 145, 41),
    label("Label26", middleLabel, 360, "Spell"),
    box("ComboBox7", K::ComboBox, middleBox, 360, 145, 42),
    label("Label27", middleLabel, 384, "Magic Spec. "),
    box("ComboBox8", K::ComboBox, middleBox, 384, 145, 43),
    label("Label28", middleLabel, 408, "Combat Spec."),
    box("ComboBox9", K::ComboBox, middleBox, 408, 145, 44),
    label("Label29", middleLabel, 432, "Addit. Damage"),
    box("ComboBox10", K::ComboBox, middleBox, 432, 145, 45),

    // Quality and the identified flag.
    {"Panel1", K::Panel, 440, 336, 137, 81, "", 46},
    {"RadioButton1", K::RadioButton, 8, 8, 113, 17, "Normal", 0, "Panel1"},
    {"RadioButton2", K::RadioButton, 8, 32, 113, 17, "Magic", 1, "Panel1"},
    {"RadioButton3", K::RadioButton, 8, 56, 113, 17, "U-u-unique", 2, "Panel1"},
    {"CheckBox1", K::CheckBox, 440, 432, 97, 17, "Identified", 47},
});

} // namespace

// The array has static storage, so the span stays valid for the whole run and is read-only to
// callers.
std::span<const ControlSpec> mainWindowLayout()
{
    return controls;
}
