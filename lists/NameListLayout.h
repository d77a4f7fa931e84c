#pragma once

#include "lists/LineList.h"

#include <QtGlobal>

// Line numbers of the marker lines that bound the two sections of the name
// list with no fixed place. They start at 0 and only the marker scan sets
// them; a sign that begins no line leaves its index as it was.
struct NameListMarkers
{
    qint32 MagicStuffMark = 0; // "%": the line before the first MagicStuff entry
    qint32 AffixMark = 0;      // "#": ends MagicStuff, begins the affixes
    qint32 AffixEndMark = 0;   // "$": the line after the last affix

    friend bool operator==(const NameListMarkers &, const NameListMarkers &) = default;
};

// Sets each index to the last line whose first character is its sign. An
// empty list changes nothing.
void scanMarkers(const LineList &nameList, NameListMarkers &markers);

// Line numbers first to last, both included; empty when last < first. Wide
// enough that a marker plus one never overflows.
struct LineRange
{
    qint64 first = 0;
    qint64 last = -1;

    bool isEmpty() const { return last < first; }
    friend bool operator==(const LineRange &, const LineRange &) = default;
};

enum class NameListSection {
    None,       // a fixed range of lines
    MagicStuff, // between the "%" and the "#" line
    Affix,      // between the "#" and the "$" line
};

// The lines strictly between a section's two marker lines.
LineRange sectionEntries(NameListSection section, const NameListMarkers &markers);
