#include "lists/CodedLists.h"

#include "lists/ListCodes.h"
#include "record/EditorError.h"
#include "record/TextToInt.h"

#include <algorithm>
#include <array>

namespace {

using S = NameListSection;
using F = CodeForm;

constexpr CodedList lists[] = {
    {.control = "ComboBox1", .field = "EquipPlace", .offset = 217, .form = F::Decimal, .section = S::None,
     .firstLine = 2, .lastFilled = 8, .lastMatched = 8, .matchRank = 2},
    {.control = "ComboBox2", .field = "ItemClass", .offset = 218, .form = F::Decimal, .section = S::None,
     .firstLine = 10, .lastFilled = 13, .lastMatched = 13, .matchRank = 1},
    {.control = "ComboBox3", .field = "Graphic", .offset = 220, .form = F::Hexadecimal, .section = S::None,
     .firstLine = 40, .lastFilled = 265, .lastMatched = 265, .matchRank = 10},
    {.control = "ComboBox4", .field = "Prefix", .offset = 360, .form = F::Hexadecimal, .section = S::Affix,
     .matchRank = 8},
    {.control = "ComboBox5", .field = "Suffix", .offset = 361, .form = F::Hexadecimal, .section = S::Affix,
     .matchRank = 9},
    {.control = "ComboBox6", .field = "MagicStuff", .offset = 248, .form = F::Hexadecimal, .section = S::MagicStuff,
     .matchRank = 7},
    {.control = "ComboBox7", .field = "Spell", .offset = 252, .form = F::Hexadecimal, .section = S::None,
     .firstLine = 267, .lastFilled = 318, .lastMatched = 317, .matchRank = 6},
    {.control = "ComboBox8", .field = "MagicSpec", .offset = 245, .form = F::Hexadecimal, .section = S::None,
     .firstLine = 15, .lastFilled = 18, .lastMatched = 18, .matchRank = 5},
    {.control = "ComboBox9", .field = "CombatSpec", .offset = 246, .form = F::Hexadecimal, .section = S::None,
     .firstLine = 20, .lastFilled = 26, .lastMatched = 26, .matchRank = 4},
    {.control = "ComboBox10", .field = "AdditDamage", .offset = 320, .form = F::Decimal, .section = S::None,
     .firstLine = 28, .lastFilled = 31, .lastMatched = 31, .matchRank = 3},
};

constexpr auto listCount = std::size(lists);

constexpr std::array<const CodedList *, listCount> byMatchRank()
{
    std::array<const CodedList *, listCount> order{};
    for (const CodedList &list : lists)
        order[list.matchRank - 1] = &list;
    return order;
}

constexpr auto matchOrder = byMatchRank();

constexpr bool everyRankOnce()
{
    for (const CodedList *list : matchOrder) {
        if (!list)
            return false;
    }
    return true;
}
static_assert(everyRankOnce(), "each list needs its own place in the match order");

bool codeMatches(const CodedList &list, const QString &line, qint32 value)
{
    if (list.form == CodeForm::Decimal)
        return TextToInt(line.mid(1, 1)) == value;
    return line.size() >= 2 && QStringView(line).left(2) == CodeToHex(value);
}

} // namespace

std::span<const CodedList> codedLists()
{
    return lists;
}

std::span<const CodedList *const> codedListsInMatchOrder()
{
    return matchOrder;
}

LineRange fillRange(const CodedList &list, const NameListMarkers &markers)
{
    if (list.section != NameListSection::None)
        return sectionEntries(list.section, markers);
    return {list.firstLine, list.lastFilled};
}

LineRange matchRange(const CodedList &list, const NameListMarkers &markers)
{
    if (list.section != NameListSection::None) {
        LineRange range = sectionEntries(list.section, markers);
        ++range.last;
        return range;
    }
    return {list.firstLine, list.lastMatched};
}

void fillCodedLists(const LineList &nameList, const NameListMarkers &markers, CodedListView &view)
{
    for (const CodedList &list : lists) {
        const LineRange range = fillRange(list, markers);
        // Lines beyond the end are asked for only after the ones before them
        // have been added, so the list shows how far it got.
        const qint64 lastPresent = std::min<qint64>(range.last, nameList.count() - 1);
        QStringList entries;
        for (qint64 i = range.first; i <= lastPresent; ++i)
            entries.append(nameList.line(i));
        view.setEntries(QString::fromLatin1(list.control), entries);
        if (!range.isEmpty() && range.last > lastPresent)
            nameList.line(std::max(range.first, lastPresent + 1)); // throws "List index out of bounds"
    }
}

void matchCodedLists(const LineList &nameList, const NameListMarkers &markers, const ItemRecord &record,
                     CodedListView &view)
{
    for (const CodedList *list : matchOrder) {
        const LineRange range = matchRange(*list, markers);
        const qint32 value = record[list->offset];
        // Every line is looked at and the last one that matches wins. The box
        // is given only that one: setting a box's text searches its entries,
        // and doing it for every match made long lists cost the square of
        // their length.
        const QString *lastMatch = nullptr;
        const auto showLastMatch = [&] {
            if (lastMatch)
                view.setText(QString::fromLatin1(list->control), *lastMatch);
        };
        try {
            for (qint64 i = range.first; i <= range.last; ++i) {
                const QString &line = nameList.line(i);
                if (codeMatches(*list, line, value))
                    lastMatch = &line;
            }
        } catch (const EditorError &) {
            // A bad line ends the step with the matches before it shown.
            showLastMatch();
            throw;
        }
        showLastMatch();
    }
}

void storeCodes(const CodedListView &view, ItemRecord &record)
{
    for (const CodedList &list : lists) {
        if (const auto code = HexToCode(view.text(QString::fromLatin1(list.control))))
            record[list.offset] = *code;
    }
}
