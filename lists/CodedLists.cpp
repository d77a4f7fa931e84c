#include "lists/CodedLists.h"

#include "base/EditorError.h"
#include "lists/ListCodes.h"
#include "lists/NameListLayout.h"
#include "record/FieldList.h"
#include "record/TextToInt.h"

#include <algorithm>
#include <array>

namespace {

#define MGI_NOT_CODED(...)
#define MGI_CODED_LIST(id, offset, label, form, section, first, lastFilled, lastMatched, fillRank, matchRank) \
    CodedList{Field::id, CodeForm::form, NameListSection::section, first, lastFilled, lastMatched, fillRank, matchRank},
constexpr CodedList listsByField[] = {MGI_FIELD_LIST(MGI_NOT_CODED, MGI_CODED_LIST)};
#undef MGI_CODED_LIST
#undef MGI_NOT_CODED

constexpr auto listCount = std::size(listsByField);

// A rank out of range does not compile; one given twice leaves a place empty.
constexpr std::array<CodedList, listCount> byFillRank()
{
    std::array<CodedList, listCount> order{};
    for (const CodedList &list : listsByField)
        order[list.fillRank - 1] = list;
    return order;
}

constexpr auto lists = byFillRank();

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
    for (std::size_t i = 0; i < listCount; ++i) {
        if (lists[i].fillRank != int(i) + 1 || !matchOrder[i])
            return false;
    }
    return true;
}
static_assert(everyRankOnce(), "each list needs its own place in the fill and in the match order");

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

} // namespace

static_assert(std::size(lists) == codedListCount);

std::span<const CodedList> codedLists()
{
    return lists;
}

std::size_t codedListIndex(const CodedList &list)
{
    return std::size_t(&list - lists.data());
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
        view.setEntries(list.recordField(), entries);
        if (!range.isEmpty() && range.last > lastPresent)
            nameList.line(std::max(range.first, lastPresent + 1)); // throws "List index out of bounds"
    }
}

void matchCodedLists(const LineList &nameList, const NameListMarkers &markers, const ItemRecord &record,
                     CodedListView &view)
{
    for (const CodedList *list : matchOrder) {
        const LineRange range = matchRange(*list, markers);
        const qint32 value = record[list->offset()];
        const WantedCode wanted{list->form, value, list->form == CodeForm::Hexadecimal ? CodeToHex(value) : QString()};
        // Every line is looked at and the last one that matches wins. The box
        // is given only that one: setting a box's text searches its entries,
        // and doing it for every match made long lists cost the square of
        // their length.
        const QString *lastMatch = nullptr;
        const auto showLastMatch = [&] {
            if (lastMatch)
                view.setText(list->recordField(), *lastMatch);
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
        if (const auto code = HexToCode(view.text(list.recordField())))
            record[list.offset()] = *code;
    }
}

const CodedList *codedListOf(const RecordField &field)
{
    for (const CodedList &list : lists)
        if (list.field == field.id)
            return &list;
    return nullptr;
}

std::span<const RecordField *const> fieldsInWindowOrder()
{
    static const auto order = [] {
        std::array<const RecordField *, fieldCount> made{};
        std::size_t at = 0;
        for (const RecordField *field : fieldsInShowOrder())
            made[at++] = field;
        for (const CodedList &list : lists)
            made[at++] = &list.recordField();
        Q_ASSERT(at == made.size());
        return made;
    }();
    return order;
}

QString CodedList::linesInWords() const
{
    switch (section) {
    case NameListSection::MagicStuff:
        return QStringLiteral("the lines between the last line that begins with % and the last that begins with #");
    case NameListSection::Affix:
        return QStringLiteral("the lines between the last line that begins with # and the last that begins with $");
    case NameListSection::None:
        break;
    }
    return QStringLiteral("lines %1 to %2").arg(firstLine).arg(lastFilled);
}

QString CodedList::codesInWords() const
{
    return form == CodeForm::Decimal ? QStringLiteral("00 to 09") : QStringLiteral("00 to FF");
}

QString CodedList::codeText(int code) const
{
    if (form == CodeForm::Decimal)
        return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
    return CodeToHex(code);
}

QString notAnEntry(const QStringList &entries, const QString &text, quint8 held)
{
    if (entries.isEmpty() || entries.contains(text))
        return QString();
    if (const auto code = HexToCode(text))
        return QStringLiteral("not an entry of this list: a Save stores %1").arg(CodeToHex(*code));
    return QStringLiteral("not an entry of this list: a Save keeps %1").arg(CodeToHex(held));
}

QString nameOfLine(const QString &line)
{
    qsizetype at = std::min<qsizetype>(2, line.size());
    while (at < line.size() && line[at] == u' ')
        ++at;
    return line.mid(at);
}

namespace {

// Records what the lists would be given, by field.
class ShownLineCollector : public CodedListView
{
public:
    void setEntries(const RecordField &, const QStringList &) override {}
    QStringList entries(const RecordField &) const override { return {}; }
    QString text(const RecordField &) const override { return {}; }
    void setText(const RecordField &, const QString &) override {}
};

// The code a line stands for in a list of the form, or none when it stands
// for none; a decimal line whose second character is no digit throws the
// conversion error, as matching it does.
std::optional<qint32> lineCode(CodeForm form, const QString &line)
{
    if (form == CodeForm::Decimal) {
        if (line.size() >= 2 && line[1] >= u'0' && line[1] <= u'9')
            return line[1].unicode() - u'0';
        const qint32 value = TextToInt(line.mid(1, 1));
        if (value >= 0 && value <= 255)
            return value;
        return std::nullopt;
    }
    return HexToCode(line);
}

} // namespace

ShownLines::ShownLines(const LineList &nameList)
{
    ::scanMarkers(nameList, m_markers);
    // Filling is what fails on a short list; its entries are not kept.
    ShownLineCollector collector;
    ::fillCodedLists(nameList, m_markers, collector);
    for (const CodedList *list : matchOrder) {
        const LineRange range = matchRange(*list, m_markers);
        // The last line with a code wins, as in a Load.
        for (qint64 i = range.first; i <= range.last; ++i) {
            const QString &line = nameList.line(i);
            if (const auto code = lineCode(list->form, line))
                m_lines(*list, quint8(*code)) = &line;
        }
    }
}

const QString *ShownLines::line(const CodedList &list, quint8 code) const
{
    return m_lines(list, code);
}

std::optional<quint8> ShownLines::codeOf(const CodedList &list, const QString *line) const
{
    for (int code = 0; code < 256; ++code)
        if (line && m_lines(list, quint8(code)) == line)
            return quint8(code);
    return std::nullopt;
}
