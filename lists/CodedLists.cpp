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

// The record's code as a decimal line's second character or a hexadecimal
// line's first two show it, made once for all the lines of a list.
struct WantedCode
{
    CodeForm form;
    qint32 value;
    QString hex;
};

bool codeMatches(const WantedCode &wanted, const QString &line)
{
    if (wanted.form == CodeForm::Decimal) {
        // A plain digit is what TextToInt makes of it; anything else goes
        // through TextToInt, which may throw.
        if (line.size() >= 2 && line[1] >= u'0' && line[1] <= u'9')
            return line[1].unicode() - u'0' == wanted.value;
        return TextToInt(line.mid(1, 1)) == wanted.value;
    }
    return line.size() >= 2 && QStringView(line).left(2) == wanted.hex;
}

// The component names as QStrings, made once rather than at every Load.
const QString &controlOf(const CodedList &list)
{
    static const auto names = [] {
        std::array<QString, listCount> made;
        for (std::size_t i = 0; i < listCount; ++i)
            made[i] = QString::fromLatin1(lists[i].control);
        return made;
    }();
    return names[std::size_t(&list - lists)];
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
        entries.reserve(qsizetype(std::max<qint64>(0, lastPresent - range.first + 1)));
        for (qint64 i = range.first; i <= lastPresent; ++i)
            entries.append(nameList.line(i));
        view.setEntries(controlOf(list), entries);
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
        const WantedCode wanted{list->form, value, list->form == CodeForm::Hexadecimal ? CodeToHex(value) : QString()};
        // Every line is looked at and the last one that matches wins. The box
        // is given only that one: setting a box's text searches its entries,
        // and doing it for every match made long lists cost the square of
        // their length.
        const QString *lastMatch = nullptr;
        const auto showLastMatch = [&] {
            if (lastMatch)
                view.setText(controlOf(*list), *lastMatch);
        };
        try {
            for (qint64 i = range.first; i <= range.last; ++i) {
                const QString &line = nameList.line(i);
                if (codeMatches(wanted, line))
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
        if (const auto code = HexToCode(view.text(controlOf(list))))
            record[list.offset] = *code;
    }
}
