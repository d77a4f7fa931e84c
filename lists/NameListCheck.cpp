#include "lists/NameListCheck.h"

#include "base/EditorError.h"
#include "lists/CodedLists.h"
#include "lists/ListCodes.h"
#include "lists/NameListLayout.h"
#include "record/TextToInt.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

using Findings = std::vector<NameListFinding>;

constexpr char16_t markerSigns[] = {u'%', u'#', u'$'};

// Lines the fixed lists need: every Load asks for each of them.
qint64 fixedLineCount()
{
    qint64 count = 0;
    for (const CodedList &list : codedLists())
        if (list.section == NameListSection::None)
            count = std::max<qint64>(count, list.lastFilled + 1);
    return count;
}

bool contains(LineRange range, qint64 line)
{
    return line >= range.first && line <= range.last;
}

// The fixed list whose entry the line is, if any.
const CodedList *fixedListAt(qint64 line)
{
    for (const CodedList &list : codedLists())
        if (list.section == NameListSection::None && contains({list.firstLine, list.lastFilled}, line))
            return &list;
    return nullptr;
}

// The lists a section fills, which share its lines: "Prefix and Suffix".
QString sectionName(NameListSection section)
{
    QStringList fields;
    for (const CodedList &list : codedLists())
        if (list.section == section)
            fields << list.recordField().name();
    return fields.join(QStringLiteral(" and "));
}

bool isMarkerLine(const QString &line)
{
    return !line.isEmpty()
           && std::find(std::begin(markerSigns), std::end(markerSigns), line.front().unicode())
                  != std::end(markerSigns);
}

QString oneBased(qint64 line)
{
    return QString::number(line + 1);
}

class NameListChecker
{
public:
    explicit NameListChecker(const LineList &nameList) : m_lines(nameList.lines()), m_fixedLines(fixedLineCount())
    {
        scanMarkers(nameList, m_markers);
    }

    Findings findings()
    {
        checkLength();
        for (const CodedList &list : codedLists())
            checkEntries(list);
        for (const char16_t sign : markerSigns)
            checkMarkerSign(sign);
        checkMarkerOrder();
        std::stable_sort(m_findings.begin(), m_findings.end(),
                         [](const NameListFinding &a, const NameListFinding &b) { return a.line < b.line; });
        return std::move(m_findings);
    }

private:
    void add(qint64 zeroBasedLine, const QString &message) { m_findings.push_back({zeroBasedLine + 1, message}); }
    void addForWholeList(const QString &message) { m_findings.push_back({0, message}); }

    qint64 count() const { return m_lines.size(); }

    // The first list in fill order whose lines run past the end is where
    // every Load stops.
    void checkLength()
    {
        if (count() >= m_fixedLines)
            return;
        for (const CodedList &list : codedLists()) {
            const LineRange range = fillRange(list, m_markers);
            if (range.isEmpty() || range.last < count())
                continue;
            addForWholeList(QStringLiteral("the name list has %1 of the %2 lines the fixed lists need: every "
                                           "Load stops with \"List index out of bounds\" while filling %3, which "
                                           "needs %4 lines")
                                .arg(count())
                                .arg(m_fixedLines)
                                .arg(list.recordField().name())
                                .arg(range.last + 1));
            return;
        }
    }

    // What the section's lines come to, after the marker scan.
    QString sectionOutcome(NameListSection section) const
    {
        const LineRange range = sectionEntries(section, m_markers);
        const QString name = sectionName(section);
        const bool plural = name.contains(u' ');
        if (range.isEmpty())
            return name + (plural ? QStringLiteral(" are empty") : QStringLiteral(" is empty"));
        if (range.first < m_fixedLines)
            return QStringLiteral("%1 then %2 lines %3 to %4, the fixed lists' lines among them")
                .arg(name, plural ? QStringLiteral("offer") : QStringLiteral("offers"), oneBased(range.first),
                     oneBased(range.last));
        return QString();
    }

    // What becomes of the sections that a marker sign bounds.
    QString outcomeOfSign(char16_t sign) const
    {
        QStringList outcomes;
        if (sign != u'$')
            outcomes << sectionOutcome(NameListSection::MagicStuff);
        if (sign != u'%')
            outcomes << sectionOutcome(NameListSection::Affix);
        outcomes.removeAll(QString());
        return outcomes.join(QStringLiteral(", and "));
    }

    static QString withOutcome(const QString &message, const QString &outcome)
    {
        return outcome.isEmpty() ? message : message + QStringLiteral(": ") + outcome;
    }

    // A section whose lines run into the fixed lists is reported by the
    // marker that puts it there; its lines are checked as those lists' lines.
    bool checksEntriesOf(const CodedList &list, LineRange range) const
    {
        if (list.section == NameListSection::None)
            return true;
        for (const CodedList &other : codedLists()) {
            if (&other == &list)
                break;
            if (other.section == list.section)
                return false; // its lines are checked with the first list they fill
        }
        return !range.isEmpty() && range.first >= m_fixedLines;
    }

    QString listName(const CodedList &list) const
    {
        return list.section == NameListSection::None ? list.recordField().name() : sectionName(list.section);
    }

    void checkEntries(const CodedList &list)
    {
        const LineRange filled = fillRange(list, m_markers);
        if (!checksEntriesOf(list, filled))
            return;
        const LineRange matched = matchRange(list, m_markers);
        const QString name = listName(list);
        QHash<qint32, qint64> firstWithCode;
        for (qint64 i = filled.first; i <= std::min(filled.last, count() - 1); ++i) {
            const QString &line = m_lines[i];
            // A marker sign in a section is a marker twice or out of order,
            // which the marker checks tell.
            if (list.section != NameListSection::None && isMarkerLine(line))
                continue;
            const std::optional<qint32> code =
                list.form == CodeForm::Decimal ? checkDecimalLine(name, i, line) : checkHexadecimalLine(name, i, line);
            if (!code || !contains(matched, i))
                continue;
            const auto earlier = firstWithCode.constFind(*code);
            if (earlier == firstWithCode.cend()) {
                firstWithCode.insert(*code, i);
                continue;
            }
            const QString shown = list.form == CodeForm::Decimal ? QString::number(*code) : CodeToHex(*code);
            add(i, QStringLiteral("the code %1 of this line of %2 is on line %3 too: a record with it shows only "
                                  "the later line")
                       .arg(shown, name, oneBased(*earlier)));
        }
    }

    // The code a Load matches the line by, when it has one.
    std::optional<qint32> checkDecimalLine(const QString &name, qint64 i, const QString &line)
    {
        qint32 loaded = 0;
        try {
            loaded = TextToInt(line.mid(1, 1));
        } catch (const EditorError &error) {
            add(i, QStringLiteral("a line of %1 with no digit as its second character: every Load stops with \"%2\"")
                       .arg(name, error.message()));
            return std::nullopt;
        }
        // A Save reads the same two characters as hexadecimal.
        const std::optional<qint32> saved = HexToCode(line);
        if (!saved)
            add(i, QStringLiteral("a line of %1 loads as the code %2, but picking it saves no code: write it as "
                                  "\"0%2\"")
                       .arg(name)
                       .arg(loaded));
        else if (*saved != loaded)
            add(i, QStringLiteral("a line of %1 loads as the code %2 but saves as %3: write it as \"0%2\"")
                       .arg(name)
                       .arg(loaded)
                       .arg(*saved));
        return loaded;
    }

    std::optional<qint32> checkHexadecimalLine(const QString &name, qint64 i, const QString &line)
    {
        const std::optional<qint32> code = HexToCode(line);
        if (!code)
            add(i, QStringLiteral("a line of %1 that does not begin with two upper-case hexadecimal digits: no "
                                  "record shows it and picking it saves no code")
                       .arg(name));
        return code;
    }

    void checkMarkerSign(char16_t sign)
    {
        const QString quotedSign = QStringLiteral("\"%1\"").arg(QChar(sign));
        std::vector<qint64> signLines;
        for (qint64 i = 0; i < count(); ++i)
            if (m_lines[i].startsWith(QChar(sign)))
                signLines.push_back(i);
        if (signLines.empty()) {
            addForWholeList(withOutcome(QStringLiteral("no line begins with %1").arg(quotedSign), outcomeOfSign(sign)));
            return;
        }
        const qint64 marker = signLines.back();
        for (const qint64 i : signLines) {
            if (const CodedList *list = fixedListAt(i)) {
                const QString message = QStringLiteral("a line of %1 begins with the marker sign %2")
                                            .arg(list->recordField().name(), quotedSign);
                add(i, i == marker ? withOutcome(message + QStringLiteral(" and, as the last such line, is the marker"),
                                                 outcomeOfSign(sign))
                                   : message);
            } else if (i != marker) {
                QString message = QStringLiteral("%1 begins this line and line %2: the last one is the marker")
                                      .arg(quotedSign, oneBased(marker));
                if (const auto section = sectionHolding(i))
                    message += QStringLiteral(", this one an entry of ") + sectionName(*section);
                add(i, message);
            } else if (i == 0) {
                add(i, withOutcome(QStringLiteral("%1 on the first line counts as no marker").arg(quotedSign),
                                   outcomeOfSign(sign)));
            } else if (i < m_fixedLines) {
                add(i, withOutcome(QStringLiteral("the %1 marker stands among the fixed lists' lines").arg(quotedSign),
                                   outcomeOfSign(sign)));
            }
        }
    }

    std::optional<NameListSection> sectionHolding(qint64 line) const
    {
        for (const NameListSection section : {NameListSection::MagicStuff, NameListSection::Affix})
            if (contains(sectionEntries(section, m_markers), line))
                return section;
        return std::nullopt;
    }

    // A marker the scan did not find stays 0, which the length and sign
    // checks have told; only two markers that were both found are compared.
    void checkMarkerOrder()
    {
        const auto outOfOrder = [&](qint32 earlierLine, char16_t earlierSign, qint32 laterLine, char16_t laterSign,
                                    NameListSection emptied) {
            if (earlierLine == 0 || laterLine == 0 || laterLine > earlierLine)
                return;
            add(laterLine,
                QStringLiteral("the \"%1\" marker comes before the \"%2\" marker on line %3: %4")
                    .arg(QChar(laterSign), QChar(earlierSign), oneBased(earlierLine), sectionOutcome(emptied)));
        };
        outOfOrder(m_markers.MagicStuffMark, u'%', m_markers.AffixMark, u'#', NameListSection::MagicStuff);
        outOfOrder(m_markers.AffixMark, u'#', m_markers.AffixEndMark, u'$', NameListSection::Affix);
    }

    const QStringList &m_lines;
    const qint64 m_fixedLines;
    NameListMarkers m_markers;
    Findings m_findings;
};

} // namespace

std::vector<NameListFinding> checkNameList(const LineList &nameList)
{
    return NameListChecker(nameList).findings();
}
