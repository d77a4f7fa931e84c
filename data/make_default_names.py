#!/usr/bin/env python3
"""Generate data/Data.txt, the default name list of the mgi item editor.

The editor reads Data.txt by fixed line positions (counted from 0), so this
script builds the file from the lists below, computes the codes and checks
the layout before writing anything.

Layout:
    0..1     header lines
    2..8     equip places          (decimal codes 00..06)
    9        heading
    10..13   item classes          (decimal codes 00..03)
    14       heading
    15..18   magic specialities    (hex codes 00..03)
    19       heading
    20..26   combat specialities   (hex codes 00..06)
    27       heading
    28..31   additional damage     (decimal codes 00..03)
    32..39   comments / headings
    40..265  item graphics         (hex codes 00..E1)
    266      heading
    267..318 spells                (hex codes 00..33)
    319      '%' marker, followed by the magic-stuff entries (hex codes)
    then     '#' marker, followed by the affix entries (hex codes)
    then     '$' marker (end of file)

Usage: python3 data/make_default_names.py [output path]
"""

import os
import sys

HEADER = [
    "MGI item editor - default name list",
    "Fixed layout: the editor finds each list by its line number; entries are 'CC Name' (two-digit code, one blank, name).",
]

EQUIP_PLACES = [
    "(not worn)",
    "Hand",
    "Torso",
    "Helmet",
    "Feet",
    "Neck",
    "Finger",
]

ITEM_CLASSES = [
    "Common",
    "Magical",
    "Cursed",
    "Artifact",
]

MAGIC_SPECIALITIES = [
    "(none)",
    "Holds spell charges",
    "Consumed on use",
    "Teaches its spell",
]

COMBAT_SPECIALITIES = [
    "(none)",
    "Ranged weapon",
    "Two-handed",
    "Needs ammunition",
    "Can be thrown",
    "Parries blows",
    "Pierces armour",
]

DAMAGE_KINDS = [
    "Fire",
    "Lightning",
    "Frost",
    "Poison",
]

COMMENT_BLOCK = [
    "-- damage kinds end here --",
    "--",
    "Lines 32 to 39 are free for notes and are ignored by the editor.",
    "Codes below are hexadecimal, two upper-case digits.",
    "Names may contain blanks but no tabs.",
    "Edit this file with care: moving a line shifts every list after it.",
    "--",
    "-- item graphics --",
]

GRAPHICS = [
    # blades
    "Empty hand", "Dagger", "Stiletto", "Curved dagger", "Throwing knife",
    "Short sword", "Long sword", "Broad sword", "Bastard sword",
    "Two-handed sword", "Scimitar", "Sabre", "Rapier", "Falchion",
    "Cutlass", "Wavy blade", "Hacking blade", "Bone knife",
    # axes
    "Hand axe", "Battle axe", "Double axe", "Bearded axe", "Throwing axe",
    "Woodcutter's axe", "Halberd",
    # blunt weapons
    "Club", "Spiked club", "Mace", "Flanged mace", "Morning star", "Flail",
    "War hammer", "Maul", "Quarterstaff", "Iron staff", "Sceptre",
    "Walking stick", "Cudgel",
    # pole weapons
    "Spear", "Short spear", "Trident", "Pike", "Glaive", "Lance",
    "Javelin", "Pitchfork", "Scythe", "Sickle",
    # ranged weapons and ammunition
    "Short bow", "Long bow", "Recurve bow", "Crossbow", "Heavy crossbow",
    "Sling", "Blowpipe", "Arrow", "Quiver of arrows", "Crossbow bolt",
    "Sling stone", "Throwing star", "Dart", "Boomerang",
    # shields
    "Round shield", "Kite shield", "Tower shield", "Buckler",
    "Wooden shield", "Spiked shield", "Heater shield", "Hide shield",
    # head
    "Leather cap", "Iron helm", "Horned helm", "Great helm", "Crown",
    "Circlet", "Hood", "Pointed hat", "Feathered hat", "Skull helm",
    "Mail coif",
    # body
    "Cloth tunic", "Padded jerkin", "Leather armour", "Studded leather",
    "Ring mail", "Chain mail", "Scale mail", "Banded mail", "Plate armour",
    "Breastplate", "Robe", "Starry robe", "Cloak", "Fur cloak", "Cape",
    "Apron", "Tattered rags", "Gown", "Vest", "Linen shirt",
    # hands, feet, waist
    "Gloves", "Gauntlets", "Bracers", "Sandals", "Leather boots",
    "Iron boots", "Riding boots", "Slippers", "Belt", "Sash",
    # jewellery
    "Bone ring", "Gold ring", "Silver ring", "Iron ring", "Signet ring",
    "Jewelled ring", "Copper ring", "Amulet", "Pendant", "Talisman",
    "Necklace", "Bead necklace", "Tooth necklace", "Brooch", "Earring",
    "Bracelet", "Anklet", "Medallion", "Torc",
    # magical objects
    "Wand", "Rod", "Orb", "Crystal ball", "Spell book", "Heavy tome",
    "Scroll", "Rolled map", "Rune stone", "Gnarled staff", "Holy symbol",
    "Idol", "Figurine", "Mirror", "Hourglass", "Candle", "Lantern",
    "Torch", "Crystal shard", "Pouch of dust",
    # potions and vessels
    "Red potion", "Blue potion", "Green potion", "Yellow potion",
    "Violet potion", "Black potion", "White potion", "Clear flask", "Vial",
    "Bottle", "Wineskin", "Water flask", "Jug", "Goblet", "Mug",
    # food
    "Loaf of bread", "Cheese", "Apple", "Mushroom", "Dried meat", "Fish",
    "Herb bundle", "Berries", "Honey pot", "Egg",
    # keys and tools
    "Iron key", "Golden key", "Skeleton key", "Bone key", "Crystal key",
    "Lockpick", "Coil of rope", "Grappling hook", "Shovel", "Pickaxe",
    "Hammer", "Tongs", "Chisel", "Crowbar", "Fishing rod", "Net",
    "Bucket", "Tinderbox", "Compass", "Spyglass",
    # instruments
    "Lute", "Flute", "Hunting horn", "Drum", "Harp", "Hand bell", "Whistle",
    # valuables
    "Gold coin", "Silver coin", "Coin pouch", "Red gem", "Blue gem",
    "Green gem", "White gem", "Pearl", "Gold bar", "Silver bar",
    "Jewel box", "Small casket",
    # odds and ends
    "Skull", "Bone", "Feather", "Claw", "Fang", "Animal horn",
    "Reptile scale", "Pelt", "Eye in a jar", "Sealed letter", "Parchment",
    "Quill and ink",
]

SPELLS = [
    "(no spell)",
    "Mending Touch", "Ember Dart", "Frost Needle", "Thunder Clap",
    "Bark Skin", "Owl Sight", "Knit Bones", "Purge Venom", "Unbind Hex",
    "Wind Stride", "Soft Tread", "Drowse Mist", "Dread Whisper",
    "Bind Beast", "Lantern Wisp", "Veil of Dusk", "Trapfinder",
    "Unlatch", "Ash Ward", "Cinder Storm", "Hailfall", "Chain Spark",
    "Quake Stamp", "Iron Will", "Swift Hands", "Heron Grace",
    "Giant's Thew", "Blood Leech", "Bone Rattle", "Grave Call",
    "Spirit Lash", "Mirror Double", "Fade Away", "Far Step",
    "Homeward Path", "Waterwalk", "Feather Fall", "Tongue of Beasts",
    "Truthsay", "Charm Glance", "Stone Gaze", "Rot Touch",
    "Sunburst", "Moon Shield", "Star Shower", "Mind Shackle",
    "Sap Strength", "Renewal Rain", "Breath of Life", "Warding Circle",
    "Skyfire",
]

MAGIC_STUFF = [
    "(none)", "Glows in the dark", "Protects from fire", "Protects from frost",
    "Protects from lightning", "Drains life", "Regenerates health",
    "Regenerates mana", "Wards off poison", "Wards off curses",
    "Grants night vision", "Makes wearer silent", "Quickens the wearer",
    "Slows the wearer", "Adds strength", "Adds dexterity",
    "Adds wisdom", "Adds charm", "Adds endurance", "Adds luck",
    "Lowers strength", "Lowers luck", "Returns when thrown",
    "Never breaks", "Cannot be dropped", "Feeds the wearer",
    "Lightens the load", "Reveals hidden doors", "Reveals invisible foes",
    "Reflects spells", "Absorbs spells", "Scares animals",
    "Calms animals", "Burns undead", "Chills the foe",
    "Shocks the foe", "Poisons the foe", "Steals gold", "Whispers secrets",
    "Hums near danger",
]

AFFIXES = [
    "(none)",
    # prefixes
    "Gleaming", "Rusty", "Fine", "Crude", "Sturdy", "Brittle", "Keen",
    "Blunt", "Heavy", "Light", "Ancient", "Burnished", "Tarnished",
    "Blessed", "Hexed", "Shining", "Shadowed", "Blazing", "Frozen",
    "Crackling", "Venomous", "Vicious", "Gentle", "Noble", "Wicked",
    "Royal", "Humble", "Elven-made", "Dwarf-forged", "Runed", "Ghostly",
    "Bloodied", "Savage", "Serene", "Wailing", "Silent", "Thorny",
    "Mossy", "Starlit", "Sunken", "Jagged",
    # suffixes
    "of the Fox", "of the Bear", "of the Wolf", "of the Owl",
    "of the Hawk", "of the Serpent", "of the Boar", "of the Stag",
    "of the Toad", "of the Moth", "of Embers", "of Frost", "of Storms",
    "of Venom", "of Mending", "of Warding", "of Swiftness", "of Might",
    "of Cunning", "of Wisdom", "of Luck", "of Woe", "of Slumber",
    "of the Deep", "of the Hills", "of the Marsh", "of the North Wind",
    "of the Dawn", "of Dusk", "of the Grave", "of Thorns",
    "of the Watchman", "of the Pilgrim", "of the Hermit", "of the Tyrant",
    "of the Jester", "of the Ferryman", "of Ashes", "of Echoes",
    "of Whispers", "of the Lost", "of Plenty", "of Hunger",
    "of Seven Stars", "of the Old Oak", "of the Red Moon", "of Ruin",
    "of Glory", "of the Hearth",
]

MAGIC_MARKER = "%% magic stuff (special effects)"
AFFIX_MARKER = "## affixes (prefixes and suffixes)"
END_MARKER = "$$ end"

MARKER_CHARS = ("%", "#", "$")


def dec_code(i):
    assert 0 <= i <= 99
    return "%02d" % i


def hex_code(i):
    assert 0 <= i <= 0xFF
    return "%02X" % i


def entries(names, code):
    return ["%s %s" % (code(i), n) for i, n in enumerate(names)]


def check_names(title, names, expected_count=None):
    if expected_count is not None:
        assert len(names) == expected_count, \
            "%s: %d names, need %d" % (title, len(names), expected_count)
    seen = set()
    for n in names:
        assert n and n == n.strip(), "%s: bad name %r" % (title, n)
        assert n.isascii() and n.isprintable(), "%s: non-plain name %r" % (title, n)
        assert "\t" not in n
        key = n.lower()
        assert key not in seen, "%s: duplicate name %r" % (title, n)
        seen.add(key)


def build():
    check_names("equip places", EQUIP_PLACES, 7)
    check_names("item classes", ITEM_CLASSES, 4)
    check_names("magic specialities", MAGIC_SPECIALITIES, 4)
    check_names("combat specialities", COMBAT_SPECIALITIES, 7)
    check_names("damage kinds", DAMAGE_KINDS, 4)
    check_names("graphics", GRAPHICS, 226)
    check_names("spells", SPELLS, 52)
    check_names("magic stuff", MAGIC_STUFF)
    check_names("affixes", AFFIXES)
    assert len(COMMENT_BLOCK) == 8

    lines = []
    lines += HEADER
    lines += entries(EQUIP_PLACES, dec_code)
    lines.append("-- item classes --")
    lines += entries(ITEM_CLASSES, dec_code)
    lines.append("-- magic specialities (hex) --")
    lines += entries(MAGIC_SPECIALITIES, hex_code)
    lines.append("-- combat specialities (hex) --")
    lines += entries(COMBAT_SPECIALITIES, hex_code)
    lines.append("-- additional damage kinds --")
    lines += entries(DAMAGE_KINDS, dec_code)
    lines += COMMENT_BLOCK
    lines += entries(GRAPHICS, hex_code)
    lines.append("-- spells (hex) --")
    lines += entries(SPELLS, hex_code)
    lines.append(MAGIC_MARKER)
    lines += entries(MAGIC_STUFF, hex_code)
    lines.append(AFFIX_MARKER)
    lines += entries(AFFIXES, hex_code)
    lines.append(END_MARKER)
    return lines


def check_layout(lines):
    sections = {
        # name: (first line, last line, code kind, count)
        "equip places": (2, 8, "dec"),
        "item classes": (10, 13, "dec"),
        "magic specialities": (15, 18, "hex"),
        "combat specialities": (20, 26, "hex"),
        "damage kinds": (28, 31, "dec"),
        "graphics": (40, 265, "hex"),
        "spells": (267, 318, "hex"),
    }
    free = [0, 1, 9, 14, 19, 27, 266] + list(range(32, 40))

    assert len(lines) >= 319
    for no, line in enumerate(lines):
        assert line.isascii() and "\t" not in line and "\r" not in line \
            and "\n" not in line, "line %d not plain: %r" % (no, line)

    for no in free:
        assert not lines[no].startswith(MARKER_CHARS), \
            "free line %d looks like a marker: %r" % (no, lines[no])

    assert lines[319].startswith("%")
    affix_marker = next(i for i, l in enumerate(lines) if l.startswith("#"))
    end_marker = next(i for i, l in enumerate(lines) if l.startswith("$"))
    assert 319 < affix_marker < end_marker
    # each marker character appears at the start of exactly one line
    for ch in MARKER_CHARS:
        assert sum(1 for l in lines if l.startswith(ch)) == 1, ch

    sections["magic stuff"] = (320, affix_marker - 1, "hex")
    sections["affixes"] = (affix_marker + 1, end_marker - 1, "hex")

    for title, (first, last, kind) in sections.items():
        body = lines[first:last + 1]
        assert body, title
        codes = []
        for i, line in enumerate(body):
            code, sep, name = line[:2], line[2:3], line[3:]
            digits = "0123456789" if kind == "dec" else "0123456789ABCDEF"
            assert all(c in digits for c in code), "%s: bad code in %r" % (title, line)
            assert sep == " " and name and not name.startswith(" "), \
                "%s: bad entry %r" % (title, line)
            assert int(code, 10 if kind == "dec" else 16) == i, \
                "%s: codes out of order at %r" % (title, line)
            codes.append(code)
        assert len(set(codes)) == len(codes), title

    # decimal sections: the first code digit is always '0'
    for title in ("equip places", "item classes", "damage kinds"):
        first, last, _ = sections[title]
        assert all(lines[n][0] == "0" for n in range(first, last + 1))

    assert lines[40].startswith("00 ") and lines[265].startswith("E1 ")
    assert lines[267].startswith("00 ") and lines[318].startswith("33 ")
    return sections, affix_marker, end_marker


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "Data.txt")
    lines = build()
    sections, affix_marker, end_marker = check_layout(lines)
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %s: %d lines" % (out, len(lines)))
    for title, (first, last, _) in sections.items():
        print("  %-20s lines %3d..%3d (%d entries)" % (title, first, last, last - first + 1))
    print("  markers: %% at 319, # at %d, $ at %d" % (affix_marker, end_marker))


if __name__ == "__main__":
    main()
