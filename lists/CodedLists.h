#pragma once

#include "lists/LineList.h"
#include "lists/NameListLayout.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <span>

// How an entry line's leading code is read when a record is matched. On
// Save every list reads its text's first two characters as hexadecimal, so
// a decimal line "13" matches the byte 3 but stores 19; "03" agrees both ways.
enum class CodeForm {
    Decimal,    // the second character alone, as a decimal number
    Hexadecimal // the first two characters, upper-case digits
};

// One coded field of the record, edited in a list whose entries are lines of
// the name list. Its columns are the coded field's row of the field list
// (record/FieldList.h).
struct CodedList
{
    Field field;
    CodeForm form;
    NameListSection section; // None: the fixed lines below; a section takes its lines from the markers
    int firstLine = 0;
    int lastFilled = 0;
    int lastMatched = 0; // Spell offers line 318 but never matches it
    int fillRank = 0;    // 1 is filled and stored first
    int matchRank = 0;   // 1 is matched first

    const RecordField &recordField() const { return ::recordField(field); }
    int offset() const { return recordField().offset; }
    // The lines the list takes its entries from, in words ("lines 40 to 265").
    QString linesInWords() const;
    // The codes its lines begin with, in words ("00 to 09").
    QString codesInWords() const;
    // The code as the list's lines write it: "03" for a decimal list, "0A" for a hexadecimal one.
    QString codeText(int code) const;
};

// The ten lists in fill and store order.
inline constexpr std::size_t codedListCount = 10;
std::span<const CodedList> codedLists();

// The list's place in codedLists().
std::size_t codedListIndex(const CodedList &list);

// A value for every code of every list: what a code shows depends on the
// list and the name list alone, so it is worked out once and kept here.
template <typename T>
class PerListCode
{
public:
    T &operator()(const CodedList &list, quint8 code) { return m_values[codedListIndex(list)][code]; }
    const T &operator()(const CodedList &list, quint8 code) const { return m_values[codedListIndex(list)][code]; }

private:
    std::array<std::array<T, 256>, codedListCount> m_values{};
};

// The same ten lists in match order.
std::span<const CodedList *const> codedListsInMatchOrder();

// The list of a code field, or null for any other field.
const CodedList *codedListOf(const RecordField &field);

// Every field in the order front ends list them: the shown fields in show
// order, then the coded ones in fill order.
std::span<const RecordField *const> fieldsInWindowOrder();

// The lines a list offers. A section offers the lines between its markers.
LineRange fillRange(const CodedList &list, const NameListMarkers &markers);

// The lines a record's code is looked for in. A section's range ends with its
// closing marker line, which never matches.
LineRange matchRange(const CodedList &list, const NameListMarkers &markers);

// What the coded-list steps need of a front end's lists, by their fields.
class CodedListView
{
public:
    virtual ~CodedListView() = default;
    // Replaces every entry by the lines and leaves the text empty.
    virtual void setEntries(const RecordField &field, const QStringList &lines) = 0;
    // The entries it offers now, in order.
    virtual QStringList entries(const RecordField &field) const = 0;
    virtual QString text(const RecordField &field) const = 0;
    virtual void setText(const RecordField &field, const QString &text) = 0;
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

// What a Save does with a list's text that is none of its entries: stores
// the code the text begins with, or keeps the code the record holds
// ("not an entry of this list: a Save keeps 0A"). Empty for an entry's text,
// and for a list with no entries at all.
QString notAnEntry(const QStringList &entries, const QString &text, quint8 held);

// The name a line gives its code: the line without its two code digits and
// the blanks after them.
QString nameOfLine(const QString &line);

// What each list shows for every code after a Load, worked out once for a
// name list: matching depends on the lines alone, so a front end that shows
// many records asks here instead of matching each one again.
class ShownLines
{
public:
    // Scans the markers and fills and matches every list as a Load does;
    // throws what that Load would throw.
    explicit ShownLines(const LineList &nameList);

    const NameListMarkers &markers() const { return m_markers; }
    // The line the field's list shows for the code, or null when no line of
    // its range has it.
    const QString *line(const CodedList &list, quint8 code) const;
    // The code for which the list shows this line of the name list, or none
    // when it shows it for no code. A decimal line "13" is shown for 3.
    std::optional<quint8> codeOf(const CodedList &list, const QString *line) const;

private:
    NameListMarkers m_markers;
    PerListCode<const QString *> m_lines;
};
