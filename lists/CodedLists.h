#pragma once

#include "lists/LineList.h"
#include "lists/NameListLayout.h"
#include "record/ItemRecord.h"

#include <QString>
#include <QStringList>

#include <span>

// How an entry line's leading code is read when a record is matched. On
// Save every list reads its text's first two characters as hexadecimal, so
// a decimal line "13" matches the byte 3 but stores 19; "03" agrees both ways.
enum class CodeForm
{
    Decimal,    // the second character alone, as a decimal number
    Hexadecimal // the first two characters, upper-case digits
};

// One coded property of the record, edited in a combo box whose entries are
// lines of the name list.
struct CodedList
{
    const char *control;
    const char *field;
    int offset;
    CodeForm form;
    NameListSection section; // None: the fixed lines below; a section takes its lines from the markers
    int firstLine = 0;
    int lastFilled = 0;
    int lastMatched = 0; // Spell offers line 318 but never matches it
    int matchRank = 0;   // 1 is matched first
};

// The ten lists in fill and store order.
std::span<const CodedList> codedLists();

// The same ten lists in match order.
std::span<const CodedList *const> codedListsInMatchOrder();

// The lines a list offers. A section offers the lines between its markers.
LineRange fillRange(const CodedList &list, const NameListMarkers &markers);

// The lines a record's code is looked for in. A section's range ends with its
// closing marker line, which never matches.
LineRange matchRange(const CodedList &list, const NameListMarkers &markers);

// What the coded-list steps need of the combo boxes, by component name.
class CodedListView
{
public:
    virtual ~CodedListView() = default;
    // Replaces every entry by the lines and leaves the text empty.
    virtual void setEntries(const QString &control, const QStringList &lines) = 0;
    virtual QString text(const QString &control) const = 0;
    virtual void setText(const QString &control, const QString &text) = 0;
};

// Clears and fills each list from its lines, in fill order. A line beyond the
// end of the name list throws "List index out of bounds": the lists before
// it are filled, it holds the lines up to there, the later ones are as they were.
void fillCodedLists(const LineList &nameList, const NameListMarkers &markers, CodedListView &view);

// In match order, sets each list's text to the last line of its range whose
// code is the record's byte; with no such line the text stays as it is. A
// decimal line whose second character is no digit throws the conversion error.
void matchCodedLists(const LineList &nameList, const NameListMarkers &markers, const ItemRecord &record,
                     CodedListView &view);

// Stores the code at the start of each list's text, in store order. A text
// that does not begin with a code leaves its field as it was.
void storeCodes(const CodedListView &view, ItemRecord &record);
