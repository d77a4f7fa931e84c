/*
 * Checks the ten coded lists: how they are filled from a name list, how a record's bytes are
 * matched to lines, and how codes are stored back. scanMarkers finds the %, # and $ marker lines,
 * and sectionEntries turns those markers into the MagicStuff and affix ranges. fillCodedLists
 * fills each box of a FakeCodedListView from its fixed range in codedListLayout or from its
 * section, in layout order, and throws once a list runs past a short name list. matchCodedLists
 * then sets each box's text to the line holding the record's code, and storeCodes reads the
 * leading two hex digits of each box's text back into the record. Matching and storing rely on a
 * fill made first with the same markers.
 */
#include "base/EditorError.h"
#include "lists/CodedLists.h"
#include "lists/LineList.h"
#include "lists/ListCodes.h"
#include "lists/NameListLayout.h"
#include "tests/support/CodedListLayout.h"
#include "tests/support/FakeCodedListView.h"
#include "tests/support/ItemBytes.h"

#include <QMap>
#include <QTest>

#include <limits>
#include <set>

// Registering these types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(NameListMarkers)
Q_DECLARE_METATYPE(LineRange)
Q_DECLARE_METATYPE(NameListSection)

namespace {

using S = NameListSection;

// Line number -> text that replaces the fixture's line there.
using Lines = QMap<int, QString>;

// Expected order of codedListsInMatchOrder by field key, which is not the store order of
// codedListLayout.
const QStringList matchOrder = {"ItemClass", "EquipPlace", "AdditDamage", "CombatSpec", "MagicSpec",
                                "Spell",     "MagicStuff", "Prefix",      "Suffix",     "Graphic"};

// Message that fillCodedLists is expected to throw when a list reaches past the end of the name
// list.
const QString outOfBounds = QStringLiteral("List index out of bounds");

// Stands for a list or section that gets no lines; slice and numbersIn yield nothing for it.
constexpr LineRange noLines{};

// Lines that say their number and hold no marker and no code.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("L%1").arg(i);
    return lines;
}

QStringList withLines(QStringList lines, const Lines &changed)
{
    for (auto it = changed.begin(); it != changed.end(); ++it)
        lines[it.key()] = it.value();
    return lines;
}

QStringList slice(const QStringList &lines, LineRange range)
{
    QStringList taken;
    // Both ends are included, and a range whose last lies before its first gives nothing.
    for (qint64 i = range.first; i <= range.last; ++i)
        taken << lines.at(i);
    return taken;
}

QList<qint64> numbersIn(LineRange range)
{
    QList<qint64> numbers;
    for (qint64 i = range.first; i <= range.last; ++i)
        numbers << i;
    return numbers;
}

LineRange filledLines(const CodedListLayout &row, LineRange magicStuff, LineRange affix)
{
    // Section lists take the range their markers give; a fixed list uses its layout lines from
    // first to lastFilled.
    switch (row.section) {
    case S::MagicStuff:
        return magicStuff;
    case S::Affix:
        return affix;
    case S::None:
        break;
    }
    return {row.first, row.lastFilled};
}

const CodedList *programList(const char *control)
{
    // Looks the list up by field key. A null return makes the QVERIFY2 below fail with the
    // control's name.
    for (const CodedList &list : codedLists())
        if (qstrcmp(list.recordField().key, control) == 0)
            return &list;
    return nullptr;
}

// Every list holding something no fill can give, so that a list the fill
// skips, or one it only half clears, shows.
FakeCodedListView viewAsBefore()
{
    FakeCodedListView view;
    for (const CodedListLayout &row : codedListLayout) {
        const QString control = QString::fromLatin1(row.field);
        // Gives each box two entries and a text that no fill produces.
        view.boxes[control] = Box{{"old " + control + " a", "old " + control + " b"}, "old " + control + " text"};
    }
    return view;
}

QString describe(const QStringList &entries)
{
    if (entries.isEmpty())
        return QStringLiteral("no entries");
    // For example, "3 entries 'L0'..'L2'".
    return QStringLiteral("%1 entries '%2'..'%3'").arg(entries.size()).arg(entries.first(), entries.last());
}

// Names the first list that differs, which a bare comparison in a loop would not.
QString firstDifference(const Boxes &actual, const Boxes &expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const Box got = actual.value(it.key());
        if (got.entries != it->entries) {
            qsizetype at = 0;
            // Counts the entries both sides share at the start. A list that is a prefix of the
            // other reports its own length.
            while (at < got.entries.size() && at < it->entries.size() && got.entries[at] == it->entries[at])
                ++at;
            return QStringLiteral("%1 holds %2, expected %3; first different at entry %4")
                .arg(it.key(), describe(got.entries), describe(it->entries))
                .arg(at);
        }
        // Text is compared only once the entries agree, so at most one difference is reported.
        if (got.text != it->text)
            return QStringLiteral("%1 shows '%2', expected '%3'").arg(it.key(), got.text, it->text);
    }
    // Catches a box that was set although it is not one of the layout's lists.
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expected.contains(it.key()))
            return QStringLiteral("%1 was set but is none of the ten lists").arg(it.key());
    return QString();
}

// ---- a name list with codes -----------------------------------------------

constexpr int codedLineCount = 340;
// The %, # and $ marker lines of codedNameList.
constexpr NameListMarkers codedMarkers{320, 325, 330};

// Every range holds the codes 00, 01, ... from its first line on, so a line's
// code is its distance from the range's start; decimal ranges are short
// enough that their codes read the same in both forms. The sections hold four
// entries each.
QStringList codedNameList()
{
    QStringList lines = numberedLines(codedLineCount);
    const auto code = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            lines[i] = QString::asprintf("%02X line %d", i - first, i);
    };
    // Seven fixed ranges in layout terms: EquipPlace 2..8, ItemClass 10..13, MagicSpec 15..18,
    // CombatSpec 20..26, AdditDamage 28..31, Graphic 40..265 and Spell 267..318.
    code(2, 8);
    code(10, 13);
    code(15, 18);
    code(20, 26);
    code(28, 31);
    code(40, 265);
    code(267, 318);
    // The MagicStuff entries lie between the % and # lines, and the affix entries between the #
    // and $ lines.
    code(321, 324);
    code(326, 329);
    lines[codedMarkers.MagicStuffMark] = "%";
    lines[codedMarkers.AffixMark] = "#";
    lines[codedMarkers.AffixEndMark] = "$";
    return lines;
}

// 238 is no code of that list: no hex line holds EE, and a decimal line reads
// a single digit.
ItemRecord unmatchedRecord()
{
    ItemRecord record;
    // Every byte is 238, and Graphic's 226 lines run only from 00 to E1, so no list matches until
    // a test writes a byte.
    record.fill(238);
    return record;
}

// A code for every list, in store order. In the coded name list they stand
// in lines 3, 12, 72, 326, 327, 323, 283, 16, 24 and 28.
struct Pick
{
    // Offset of a list's field in the record.
    int offset;
    // Code written at that offset. A list matches it at its first line plus the code.
    int byte;
};

constexpr Pick picks[] = {
    {217, 1}, {218, 2}, {220, 0x20}, {360, 0}, {361, 1}, {248, 2}, {252, 0x10}, {245, 1}, {246, 4}, {320, 0},
};

} // namespace

class CodedListsTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- markers ------------------------------------------------------

    void scansMarkers_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<NameListMarkers>("before");
        QTest::addColumn<NameListMarkers>("after");
        // Default markers are all 0, as the rows with a missing sign expect.
        const NameListMarkers start;
        // Non-zero starting values show which indexes a scan leaves unchanged.
        const NameListMarkers earlier{3, 4, 5};

        QTest::newRow("all three in order")
            << QStringList{"head", "x", "%", "a", "#", "b", "$", "c"} << start << NameListMarkers{2, 4, 6};
        QTest::newRow("no %: its index stays 0")
            << QStringList{"head", "#", "b", "$"} << start << NameListMarkers{0, 1, 3};
        QTest::newRow("no #: its index stays 0")
            << QStringList{"head", "%", "a", "$"} << start << NameListMarkers{1, 0, 3};
        QTest::newRow("no $: its index stays 0")
            << QStringList{"head", "%", "a", "#", "b"} << start << NameListMarkers{1, 3, 0};
        QTest::newRow("out of order: $, #, %")
            << QStringList{"head", "$", "#", "%"} << start << NameListMarkers{3, 2, 1};
        QTest::newRow("adjacent markers")
            << QStringList{"head", "x", "%", "#", "$"} << start << NameListMarkers{2, 3, 4};
        // Only a sign in a line's first character makes that line a marker.
        QTest::newRow("' %', ' #', ' $' and signs later in a line are no markers")
            << QStringList{"head", " %", " #", " $", "x%", "a#$"} << start << NameListMarkers{0, 0, 0};
        QTest::newRow("a sign followed by text is a marker")
            << QStringList{"head", "%Magic", "#Affix", "$End"} << start << NameListMarkers{1, 2, 3};
        QTest::newRow("empty lines are passed over")
            << QStringList{"", "%", "", "#", "", "$", ""} << start << NameListMarkers{1, 3, 5};
        // A marker at index 0 equals the default, so it cannot be told apart from a missing one.
        QTest::newRow("% at line 0 is index 0, as if missing")
            << QStringList{"%", "a", "#", "b", "$"} << start << NameListMarkers{0, 2, 4};
        QTest::newRow("two # lines: the later counts")
            << QStringList{"head", "%", "#", "a", "#", "b", "$"} << start << NameListMarkers{1, 4, 6};
        QTest::newRow("every sign twice: the last of each counts")
            << QStringList{"head", "%", "#", "$", "%", "#", "$"} << start << NameListMarkers{4, 5, 6};
        QTest::newRow("empty list keeps earlier values") << QStringList{} << earlier << earlier;
        QTest::newRow("no sign at all keeps earlier values") << QStringList{"head", "a"} << earlier << earlier;
        QTest::newRow("a missing sign keeps its earlier value")
            << QStringList{"head", "a", "#"} << earlier << NameListMarkers{3, 2, 5};
        QTest::newRow("found signs replace earlier values")
            << QStringList{"head", "%", "#", "$"} << earlier << NameListMarkers{1, 2, 3};
    }

    void scansMarkers()
    {
        QFETCH(QStringList, lines);
        QFETCH(NameListMarkers, before);
        QFETCH(NameListMarkers, after);
        // scanMarkers updates the markers in place, so each row starts from its own before values.
        NameListMarkers markers = before;
        scanMarkers(LineList(lines), markers);
        // Comparing as lists makes a failure print all three indexes.
        QCOMPARE((QList<int>{markers.MagicStuffMark, markers.AffixMark, markers.AffixEndMark}),
                 (QList<int>{after.MagicStuffMark, after.AffixMark, after.AffixEndMark}));
    }

    // The line numbers are wider than the markers, so a marker at the
    // largest line number neither wraps round to a huge range nor to a
    // negative line.
    void sectionEntriesLieBetweenTheirMarkers_data()
    {
        QTest::addColumn<NameListSection>("section");
        QTest::addColumn<NameListMarkers>("markers");
        QTest::addColumn<LineRange>("entries");
        // The markers are qint32 while LineRange ends are qint64, so adding or subtracting 1 at
        // the qint32 maximum stays exact.
        constexpr qint64 largest = std::numeric_limits<qint32>::max();
        const NameListMarkers inOrder{320, 325, 330};

        QTest::newRow("MagicStuff: between % and #") << S::MagicStuff << inOrder << LineRange{321, 324};
        QTest::newRow("Affix: between # and $") << S::Affix << inOrder << LineRange{326, 329};
        QTest::newRow("a fixed list has no section lines") << S::None << inOrder << noLines;
        // The entries start after the %, at largest + 1, and end before the #, at 4, which gives
        // an empty range with no wrap.
        QTest::newRow("MagicStuff: % at the largest line, # before it")
            << S::MagicStuff << NameListMarkers{qint32(largest), 5, 9} << LineRange{largest + 1, 4};
        // Both markers at the maximum give first largest + 1 and last largest − 1, which is empty.
        QTest::newRow("Affix: # and $ both at the largest line")
            << S::Affix << NameListMarkers{0, qint32(largest), qint32(largest)} << LineRange{largest + 1, largest - 1};
    }

    void sectionEntriesLieBetweenTheirMarkers()
    {
        QFETCH(NameListSection, section);
        QFETCH(NameListMarkers, markers);
        QFETCH(LineRange, entries);
        const LineRange actual = sectionEntries(section, markers);
        QCOMPARE((QList<qint64>{actual.first, actual.last}), (QList<qint64>{entries.first, entries.last}));
    }

    // ---- filling --------------------------------------------------------

    // A full list of 340 lines, each saying its number, with the markers
    // placed as the row says.
    void fillsEachListFromItsLines_data()
    {
        QTest::addColumn<Lines>("markerLines");
        QTest::addColumn<LineRange>("magicStuff");
        QTest::addColumn<LineRange>("affix");
        QTest::addColumn<LineRange>("magicStuffMatched");
        QTest::addColumn<LineRange>("affixMatched");

        // Filling stops before the closing marker, while matching also covers it: 321..324 against
        // 321..325.
        QTest::newRow("markers in order") << Lines{{320, "%"}, {325, "#"}, {330, "$"}} << LineRange{321, 324}
                                          << LineRange{326, 329} << LineRange{321, 325} << LineRange{326, 330};
        QTest::newRow("no %: MagicStuff from line 1, fixed ranges included")
            << Lines{{325, "#"}, {330, "$"}} << LineRange{1, 324} << LineRange{326, 329} << LineRange{1, 325}
            << LineRange{326, 330};
        QTest::newRow("' %' is no marker: as if no %")
            << Lines{{320, " %"}, {325, "#"}, {330, "$"}} << LineRange{1, 324} << LineRange{326, 329}
            << LineRange{1, 325} << LineRange{326, 330};
        QTest::newRow("% at line 0: as if no %") << Lines{{0, "%"}, {325, "#"}, {330, "$"}} << LineRange{1, 324}
                                                 << LineRange{326, 329} << LineRange{1, 325} << LineRange{326, 330};
        QTest::newRow("no #: MagicStuff empty, affixes from line 1")
            << Lines{{320, "%"}, {330, "$"}} << noLines << LineRange{1, 329} << noLines << LineRange{1, 330};
        QTest::newRow("no $: affixes empty")
            << Lines{{320, "%"}, {325, "#"}} << LineRange{321, 324} << noLines << LineRange{321, 325} << noLines;
        QTest::newRow("no markers: both sections empty") << Lines{} << noLines << noLines << noLines << noLines;
        // Here # is at 320 and % is at 325, so the % line falls inside the affix range 321..329.
        QTest::newRow("# before %: MagicStuff empty, the % line is an affix")
            << Lines{{320, "#"}, {325, "%"}, {330, "$"}} << noLines << LineRange{321, 329} << noLines
            << LineRange{321, 330};
        // A $ at 323 that comes before the # at 326 leaves the affixes empty. The $ line then
        // falls inside MagicStuff's range 321..325.
        QTest::newRow("$ before #: affixes empty, the $ line is a MagicStuff entry")
            << Lines{{320, "%"}, {323, "$"}, {326, "#"}} << LineRange{321, 325} << noLines << LineRange{321, 326}
            << noLines;
        // Adjacent markers leave both fills empty. Each match range then holds only its closing
        // marker line.
        QTest::newRow("adjacent markers: both sections empty, matched on their closing line")
            << Lines{{320, "%"}, {321, "#"}, {322, "$"}} << noLines << noLines << LineRange{321, 321}
            << LineRange{322, 322};
        // The scan keeps the later #, at 326, so the # at 323 becomes a MagicStuff entry.
        QTest::newRow("two # lines after %: the earlier is a MagicStuff entry")
            << Lines{{320, "%"}, {323, "#"}, {326, "#"}, {330, "$"}} << LineRange{321, 325} << LineRange{327, 329}
            << LineRange{321, 326} << LineRange{327, 330};
    }

    void fillsEachListFromItsLines()
    {
        QFETCH(Lines, markerLines);
        QFETCH(LineRange, magicStuff);
        QFETCH(LineRange, affix);
        QFETCH(LineRange, magicStuffMatched);
        QFETCH(LineRange, affixMatched);
        const QStringList lines = withLines(numberedLines(340), markerLines);
        const LineList nameList(lines);
        NameListMarkers markers;
        scanMarkers(nameList, markers);

        // Starting from old contents means a list the fill skips still shows its old entries.
        FakeCodedListView view = viewAsBefore();
        fillCodedLists(nameList, markers, view);

        Boxes expected;
        for (const CodedListLayout &row : codedListLayout)
            expected[row.field] = Box{slice(lines, filledLines(row, magicStuff, affix)), {}};
        const QString difference = firstDifference(view.boxes, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // The closing marker line belongs to the lines looked in, though it
        // can never match, so only the range itself shows it.
        for (const char *control : {"Prefix", "Suffix"}) {
            const CodedList *list = programList(control);
            QVERIFY2(list, control);
            QCOMPARE(numbersIn(matchRange(*list, markers)), numbersIn(affixMatched));
        }
        const CodedList *magicStuffList = programList("MagicStuff");
        QVERIFY(magicStuffList);
        QCOMPARE(numbersIn(matchRange(*magicStuffList, markers)), numbersIn(magicStuffMatched));
    }

    void fillStopsAtTheEndOfAShortList_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<Lines>("markerLines");
        QTest::addColumn<QString>("stopsAt"); // empty: every list is filled
        QTest::addColumn<LineRange>("stoppedWith");
        QTest::addColumn<LineRange>("magicStuff");
        QTest::addColumn<LineRange>("affix");

        // These rows place no markers, so both sections stay empty.
        const auto row = [](const char *name, int count, const char *stopsAt, LineRange stoppedWith) {
            QTest::newRow(name) << count << Lines{} << QString::fromLatin1(stopsAt) << stoppedWith << noLines
                                << noLines;
        };
        // Lists fill in layout order: EquipPlace 2..8, ItemClass 10..13, Graphic 40..265, then the
        // sections, then Spell 267..318. The three shorter lists after Spell need no more lines
        // than Spell does.
        row("0 lines: EquipPlace gets none", 0, "EquipPlace", noLines);
        row("2 lines: EquipPlace gets none", 2, "EquipPlace", noLines);
        row("8 lines: EquipPlace gets 2..7", 8, "EquipPlace", {2, 7});
        row("9 lines: EquipPlace full, ItemClass gets none", 9, "ItemClass", noLines);
        row("10 lines: ItemClass gets none", 10, "ItemClass", noLines);
        row("13 lines: ItemClass gets 10..12", 13, "ItemClass", {10, 12});
        row("14 lines: ItemClass full, Graphic gets none", 14, "Graphic", noLines);
        row("20 lines: Graphic gets none", 20, "Graphic", noLines);
        row("40 lines: Graphic gets none", 40, "Graphic", noLines);
        row("41 lines: Graphic gets 40", 41, "Graphic", {40, 40});
        row("265 lines: Graphic gets 40..264", 265, "Graphic", {40, 264});
        row("266 lines: Graphic full, the empty sections filled, Spell gets none", 266, "Spell", noLines);
        row("267 lines: Spell gets none", 267, "Spell", noLines);
        row("318 lines: Spell gets 267..317", 318, "Spell", {267, 317});
        // Spell's last filled line is 318, so 319 lines are enough for every list.
        row("319 lines: every list is filled", 319, "", noLines);
        QTest::newRow("318 lines, markers in 32..39: the sections are filled before Spell stops")
            << 318 << Lines{{32, "%"}, {35, "#"}, {39, "$"}} << "Spell" << LineRange{267, 317} << LineRange{33, 34}
            << LineRange{36, 38};
    }

    void fillStopsAtTheEndOfAShortList()
    {
        QFETCH(int, lineCount);
        QFETCH(Lines, markerLines);
        QFETCH(QString, stopsAt);
        QFETCH(LineRange, stoppedWith);
        QFETCH(LineRange, magicStuff);
        QFETCH(LineRange, affix);
        const QStringList lines = withLines(numberedLines(lineCount), markerLines);
        const LineList nameList(lines);
        NameListMarkers markers;
        scanMarkers(nameList, markers);

        FakeCodedListView view = viewAsBefore();
        QString error;
        try {
            fillCodedLists(nameList, markers, view);
        } catch (const EditorError &e) {
            error = e.message();
        }
        // Only a fill that stops throws, and always with outOfBounds.
        QCOMPARE(error, stopsAt.isEmpty() ? QString() : outOfBounds);

        // Lists before the stop are full, the stopped one holds what there
        // was, the later ones are exactly as they were.
        Boxes expected = viewAsBefore().boxes;
        for (const CodedListLayout &row : codedListLayout) {
            if (stopsAt == QLatin1StringView(row.field)) {
                expected[row.field] = Box{slice(lines, stoppedWith), {}};
                // The stopped list is the last one the fill touched, so the walk ends there.
                break;
            }
            expected[row.field] = Box{slice(lines, filledLines(row, magicStuff, affix)), {}};
        }
        const QString difference = firstDifference(view.boxes, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A second fill replaces entries rather than appending to them, so each box holds its range
    // once.
    void fillingTwiceLeavesEachRangeOnce()
    {
        const QStringList lines = withLines(numberedLines(340), {{320, "%"}, {325, "#"}, {330, "$"}});
        const LineList nameList(lines);
        const NameListMarkers markers{320, 325, 330};
        FakeCodedListView view;
        fillCodedLists(nameList, markers, view);
        fillCodedLists(nameList, markers, view);

        Boxes expected;
        for (const CodedListLayout &row : codedListLayout)
            expected[row.field] = Box{slice(lines, filledLines(row, {321, 324}, {326, 329})), {}};
        const QString difference = firstDifference(view.boxes, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // ---- codes ----------------------------------------------------------

    void codeToHex_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("hex");
        QTest::newRow("0 is 00") << 0 << "00";
        QTest::newRow("9 is 09") << 9 << "09";
        QTest::newRow("10 is 0A, upper case") << 10 << "0A";
        QTest::newRow("15 is 0F") << 15 << "0F";
        QTest::newRow("16 is 10") << 16 << "10";
        QTest::newRow("171 is AB") << 171 << "AB";
        QTest::newRow("255 is FF") << 255 << "FF";
        // Outside 0..255 only the value's lowest hex digit comes back. For example, 4106 is
        // 0x100A, giving "A", and −16 ends in hex 0, giving "0".
        QTest::newRow("256: low digit 0 alone") << 256 << "0";
        QTest::newRow("257: low digit 1 alone") << 257 << "1";
        QTest::newRow("4106: low digit A alone") << 4106 << "A";
        QTest::newRow("-1: low digit F alone") << -1 << "F";
        QTest::newRow("-16: low digit 0 alone") << -16 << "0";
    }

    void codeToHex()
    {
        QFETCH(int, value);
        QFETCH(QString, hex);
        QCOMPARE(CodeToHex(value), hex);
    }

    void hexToCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code"); // -1: no code
        QTest::newRow("00 is 0") << "00" << 0;
        QTest::newRow("0A is 10") << "0A" << 10;
        QTest::newRow("13 is 19") << "13" << 19;
        QTest::newRow("AB is 171") << "AB" << 171;
        QTest::newRow("FF is 255") << "FF" << 255;
        QTest::newRow("9F is 159") << "9F" << 159;
        // Only the first two characters are read, and any rest is ignored.
        QTest::newRow("rest ignored: '1F whatever' is 31") << "1F whatever" << 31;
        QTest::newRow("rest ignored: '0AB' is 10") << "0AB" << 10;
        QTest::newRow("empty: none") << "" << -1;
        QTest::newRow("one digit: none") << "F" << -1;
        // A digit must be 0-9 or upper-case A-F. The neighbours of those ranges in ASCII, namely
        // '/', ':', '@' and 'G', are refused.
        QTest::newRow("lower-case second: '0a' none") << "0a" << -1;
        QTest::newRow("lower-case first: 'a0' none") << "a0" << -1;
        QTest::newRow("leading blank: ' 1F' none") << " 1F" << -1;
        QTest::newRow("blank second: '1 ' none") << "1 " << -1;
        QTest::newRow("G after F: 'G0' none") << "G0" << -1;
        QTest::newRow("'@' before A: '0@' none") << "0@" << -1;
        QTest::newRow("':' after 9: ':0' none") << ":0" << -1;
        QTest::newRow("'/' before 0: '0/' none") << "0/" << -1;
        QTest::newRow("dollar: '$1F' none") << "$1F" << -1;
        QTest::newRow("fullwidth digits: none") << QString::fromUtf16(u"\uFF11\uFF10") << -1;
    }

    void hexToCode()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        const std::optional<qint32> actual = HexToCode(text);
        // A code of −1 in the data means no value is expected.
        QCOMPARE(actual.has_value(), code >= 0);
        if (code >= 0)
            QCOMPARE(*actual, code);
    }

    void everyByteComesBackFromItsCode()
    {
        // Each byte from 0 to 255 must make the round trip from code to hex and back.
        for (int value = 0; value < 256; ++value)
            QCOMPARE(HexToCode(CodeToHex(value)), std::optional<qint32>(value));
    }

    // ---- matching -------------------------------------------------------

    void listsFollowTheLayout()
    {
        const auto lists = codedLists();
        // codedLists follows the layout one for one. Fixed line ranges are checked only for lists
        // outside a section, since section ranges come from the markers.
        QCOMPARE(lists.size(), std::size(codedListLayout));
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const CodedList &list = lists[i];
            const CodedListLayout &row = codedListLayout[i];
            QCOMPARE(QByteArray(list.recordField().key), QByteArray(row.field));
            QCOMPARE(list.offset(), row.offset);
            QCOMPARE(list.recordField().kind, FieldKind::Code);
            QCOMPARE(list.form == CodeForm::Decimal, row.decimal);
            QCOMPARE(list.section, row.section);
            if (row.section == NameListSection::None)
                QCOMPARE((QList<int>{list.firstLine, list.lastFilled, list.lastMatched}),
                         (QList<int>{row.first, row.lastFilled, row.lastMatched}));
            // The list found for a field must be the very same object, compared by address.
            QCOMPARE(codedListOf(list.recordField()), &list);
        }
        // Every field once in the order front ends list them, codes last.
        std::set<const RecordField *> listed;
        for (const RecordField *field : fieldsInWindowOrder())
            QVERIFY2(listed.insert(field).second, field->key);
        QCOMPARE(listed.size(), recordFields().size());
        for (const RecordField &field : recordFields())
            QCOMPARE(codedListOf(field) != nullptr, field.isCoded());
    }

    void matchesInTheLayoutsOrder()
    {
        QStringList order;
        for (const CodedList *list : codedListsInMatchOrder())
            order << QString::fromLatin1(list->recordField().key);
        QCOMPARE(order, matchOrder);
    }

    // Every other list reads 238 and matches nothing, so each row also shows
    // that a list reads its own byte and no other.
    void matchesTheRecordCode_data()
    {
        QTest::addColumn<Lines>("changedLines");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("matchedLine"); // -1: none

        QTest::newRow("EquipPlace: 0 is line 2") << Lines{} << 217 << 0 << "EquipPlace" << 2;
        QTest::newRow("EquipPlace: 6 is line 8") << Lines{} << 217 << 6 << "EquipPlace" << 8;
        QTest::newRow("ItemClass: 0 is line 10") << Lines{} << 218 << 0 << "ItemClass" << 10;
        QTest::newRow("ItemClass: 3 is line 13") << Lines{} << 218 << 3 << "ItemClass" << 13;
        QTest::newRow("Graphic: 00 is line 40") << Lines{} << 220 << 0 << "Graphic" << 40;
        QTest::newRow("Graphic: E1 is line 265") << Lines{} << 220 << 0xE1 << "Graphic" << 265;
        // Prefix and Suffix both search the affix section, so the same code gives the same line
        // for either.
        QTest::newRow("Prefix: 00 is line 326, the first affix") << Lines{} << 360 << 0 << "Prefix" << 326;
        QTest::newRow("Prefix: 03 is line 329, the last affix") << Lines{} << 360 << 3 << "Prefix" << 329;
        QTest::newRow("Suffix: 00 is line 326, the same as Prefix") << Lines{} << 361 << 0 << "Suffix" << 326;
        QTest::newRow("Suffix: 03 is line 329, the same as Prefix") << Lines{} << 361 << 3 << "Suffix" << 329;
        QTest::newRow("MagicStuff: 00 is line 321, not the affix 326 after the #")
            << Lines{} << 248 << 0 << "MagicStuff" << 321;
        QTest::newRow("MagicStuff: 03 is line 324, the last before the #")
            << Lines{} << 248 << 3 << "MagicStuff" << 324;
        QTest::newRow("Spell: 00 is line 267") << Lines{} << 252 << 0 << "Spell" << 267;
        QTest::newRow("Spell: 32 is line 317") << Lines{} << 252 << 0x32 << "Spell" << 317;
        QTest::newRow("ComboBox8: 00 is line 15") << Lines{} << 245 << 0 << "MagicSpec" << 15;
        QTest::newRow("ComboBox8: 03 is line 18") << Lines{} << 245 << 3 << "MagicSpec" << 18;
        QTest::newRow("ComboBox9: 00 is line 20") << Lines{} << 246 << 0 << "CombatSpec" << 20;
        QTest::newRow("ComboBox9: 06 is line 26") << Lines{} << 246 << 6 << "CombatSpec" << 26;
        QTest::newRow("AdditDamage: 0 is line 28") << Lines{} << 320 << 0 << "AdditDamage" << 28;
        QTest::newRow("AdditDamage: 3 is line 31") << Lines{} << 320 << 3 << "AdditDamage" << 31;

        QTest::newRow("Spell: line 318 is offered but never matched") << Lines{} << 252 << 0x33 << "Spell" << -1;
        QTest::newRow("Spell: line 318 does not replace an earlier match")
            << Lines{{318, "03 offered only"}} << 252 << 3 << "Spell" << 270;
        QTest::newRow("hex: lower-case 'ab' is not matched")
            << Lines{{211, "ab lower"}} << 220 << 0xAB << "Graphic" << -1;
        QTest::newRow("hex: '0a' never matches 10") << Lines{{50, "0a ten"}} << 220 << 10 << "Graphic" << -1;
        QTest::newRow("hex: of two lines with the code the later wins")
            << Lines{{100, "05 again"}} << 220 << 5 << "Graphic" << 100;
        QTest::newRow("hex: a bare code is a whole line") << Lines{{211, "AB"}} << 220 << 0xAB << "Graphic" << 211;
        QTest::newRow("hex: an empty line is passed over") << Lines{{44, ""}} << 220 << 5 << "Graphic" << 45;
        // CodeToHex(256) is "0", which matches no line, not even a line that reads only "0".
        QTest::newRow("hex: 256 matches neither '00' nor a line '0'")
            << Lines{{100, "0"}} << 220 << 256 << "Graphic" << -1;
        QTest::newRow("hex: one-character line '1' never matches 257")
            << Lines{{100, "1"}} << 220 << 257 << "Graphic" << -1;
        QTest::newRow("hex: -1 is not 'FF'") << Lines{{100, "FF x"}} << 220 << -1 << "Graphic" << -1;
        QTest::newRow("MagicStuff: the line before the % is not looked at")
            << Lines{{319, "0F before"}} << 248 << 0x0F << "MagicStuff" << -1;
        QTest::newRow("Prefix: the line after the $ is not looked at")
            << Lines{{331, "03 after"}} << 360 << 3 << "Prefix" << 329;
        // A decimal list reads one digit, the second character. A byte of 10 or more never
        // matches, while "13" matches 3.
        QTest::newRow("decimal: 10 is never matched, not even by '10'")
            << Lines{{8, "10 ten"}} << 217 << 10 << "EquipPlace" << -1;
        QTest::newRow("decimal: 12 is never matched, not even by '12'")
            << Lines{{31, "12 x"}} << 320 << 12 << "AdditDamage" << -1;
        // The byte is not reduced modulo 256, so 259 matches nothing.
        QTest::newRow("decimal: 259 is not 3") << Lines{} << 218 << 259 << "ItemClass" << -1;
        QTest::newRow("decimal: '13' is matched by 3, and being later wins")
            << Lines{{8, "13 thirteen"}} << 217 << 3 << "EquipPlace" << 8;
        QTest::newRow("decimal: the first character is not read")
            << Lines{{12, "x1 odd"}} << 218 << 1 << "ItemClass" << 12;
        QTest::newRow("decimal: of two lines with the code the later wins")
            << Lines{{31, "01 again"}} << 320 << 1 << "AdditDamage" << 31;
    }

    void matchesTheRecordCode()
    {
        QFETCH(Lines, changedLines);
        QFETCH(int, offset);
        QFETCH(int, byte);
        QFETCH(QString, control);
        QFETCH(int, matchedLine);
        const QStringList lines = withLines(codedNameList(), changedLines);
        const LineList nameList(lines);
        FakeCodedListView view;
        // The fill comes first, so matching finds the same boxes and markers. Only the named
        // control's text should then change.
        fillCodedLists(nameList, codedMarkers, view);
        Boxes expected = view.boxes;
        if (matchedLine >= 0)
            expected[control].text = lines.at(matchedLine);

        ItemRecord record = unmatchedRecord();
        record[offset] = byte;
        matchCodedLists(nameList, codedMarkers, record, view);
        const QString difference = firstDifference(view.boxes, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void unmatchedTextStaysAsItWas()
    {
        const QStringList lines = codedNameList();
        const LineList nameList(lines);
        FakeCodedListView view;
        fillCodedLists(nameList, codedMarkers, view);
        for (const CodedListLayout &row : codedListLayout)
            view.boxes[row.field].text = (QStringLiteral("typed into %1").arg(row.field));
        Boxes expected = view.boxes;
        expected["Graphic"].text = lines.at(45);

        ItemRecord record = unmatchedRecord();
        record[220] = 5;
        matchCodedLists(nameList, codedMarkers, record, view);
        const QString difference = firstDifference(view.boxes, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The record holds a code for every list (picks); a bad decimal line stops
    // the match where it stands.
    void badDecimalLineStopsTheMatch_data()
    {
        QTest::addColumn<Lines>("changedLines");
        QTest::addColumn<QString>("message");       // empty: no error
        QTest::addColumn<QList<int>>("shownLines"); // in store order; -1: empty

        // The message quotes the character a decimal line holds where its digit should be.
        const auto rejected = [](const QString &character) {
            return u'\'' + character + QStringLiteral("' is not a valid integer value");
        };
        // The matched lines for picks in store order: each list's first line plus its code.
        const QList<int> all = {3, 12, 72, 326, 327, 323, 283, 16, 24, 28};
        const QList<int> none(10, -1);
        // Lists by their ComboBox number.
        const auto only = [](std::initializer_list<std::pair<int, int>> shown) {
            QList<int> lines(10, -1);
            for (const auto &[list, line] : shown)
                lines[list - 1] = line;
            return lines;
        };

        QTest::newRow("no bad line: every list shows its own match") << Lines{} << QString() << all;
        // ItemClass comes first in match order. A bad line before its match stops everything, so
        // no box shows a match.
        QTest::newRow("ItemClass: a letter before its match, nothing shown")
            << Lines{{11, "0x"}} << rejected("x") << none;
        // A list's text is set on its match before the bad line later in its range throws.
        QTest::newRow("ItemClass: bad line after its match, ItemClass alone shown")
            << Lines{{13, "0?"}} << rejected("?") << only({{2, 12}});
        QTest::newRow("EquipPlace: one-character line before its match")
            << Lines{{2, "5"}} << rejected("") << only({{2, 12}});
        QTest::newRow("EquipPlace: empty line after its match")
            << Lines{{8, ""}} << rejected("") << only({{2, 12}, {1, 3}});
        QTest::newRow("EquipPlace: fullwidth digit after its match")
            << Lines{{5, QString::fromUtf16(u"0\uFF13")}} << rejected(QString::fromUtf16(u"\uFF13"))
            << only({{2, 12}, {1, 3}});
        QTest::newRow("AdditDamage: sign in its first line")
            << Lines{{28, "0-"}} << rejected("-") << only({{2, 12}, {1, 3}});
        QTest::newRow("AdditDamage: blank after its match")
            << Lines{{29, "0 blank"}} << rejected(" ") << only({{2, 12}, {1, 3}, {10, 28}});
        QTest::newRow("AdditDamage: dollar in its last line")
            << Lines{{31, "0$"}} << rejected("$") << only({{2, 12}, {1, 3}, {10, 28}});
    }

    void badDecimalLineStopsTheMatch()
    {
        QFETCH(Lines, changedLines);
        QFETCH(QString, message);
        QFETCH(QList<int>, shownLines);
        const QStringList lines = withLines(codedNameList(), changedLines);
        const LineList nameList(lines);
        FakeCodedListView view;
        fillCodedLists(nameList, codedMarkers, view);
        Boxes expected = view.boxes;
        for (int i = 0; i < shownLines.size(); ++i)
            if (shownLines[i] >= 0)
                expected[codedListLayout[i].field].text = lines.at(shownLines[i]);

        ItemRecord record = unmatchedRecord();
        // The picks put a code in each list's field, and every other byte stays 238.
        for (const Pick &pick : picks)
            record[pick.offset] = pick.byte;
        QString error;
        try {
            // The error is caught so that boxes set before the throw can still be compared.
            matchCodedLists(nameList, codedMarkers, record, view);
        } catch (const EditorError &e) {
            error = e.message();
        }
        QCOMPARE(error, message);
        const QString difference = firstDifference(view.boxes, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // ---- storing --------------------------------------------------------

    void storesTheCodeAtTheStartOfTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code"); // -1: the field keeps its value
        QTest::newRow("picked entry '1F Fire' stores 31") << "1F Fire" << 31;
        QTest::newRow("picked entry '00 line 2' stores 0") << "00 line 2" << 0;
        QTest::newRow("typed '1F whatever' stores 31") << "1F whatever" << 31;
        QTest::newRow("typed '13' stores 19") << "13" << 19;
        QTest::newRow("typed 'FF' stores 255") << "FF" << 255;
        QTest::newRow("typed '0A' stores 10") << "0A" << 10;
        // Without two leading upper-case hex digits, storeCodes leaves the field as it was.
        QTest::newRow("empty keeps the field") << "" << -1;
        QTest::newRow("'0a' keeps the field") << "0a" << -1;
        QTest::newRow("' 1F' keeps the field") << " 1F" << -1;
        QTest::newRow("'F' keeps the field") << "F" << -1;
        QTest::newRow("'G0' keeps the field") << "G0" << -1;
    }

    void storesTheCodeAtTheStartOfTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        // Each list is tried alone, with every other box's text empty.
        for (const CodedListLayout &row : codedListLayout) {
            // The other lists hold no code, so whatever changes is this list's doing.
            FakeCodedListView view;
            for (const CodedListLayout &other : codedListLayout)
                view.boxes[other.field].text = QString();
            view.boxes[row.field].text = (text);
            ItemRecord record = untouched();
            // Only the byte at this row's offset may differ from untouched().
            storeCodes(view, record);

            ItemRecord expected = untouched();
            if (code >= 0)
                expected[row.offset] = code;
            const QString difference = firstDifference(record, expected);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(row.field, difference)));
        }
    }

    // Load then Save: the matched entries give back the codes they were
    // matched by; an unmatched list leaves its field alone.
    void saveAfterLoadGivesBackTheMatchedCodes()
    {
        const LineList nameList(codedNameList());
        FakeCodedListView view;
        fillCodedLists(nameList, codedMarkers, view);
        ItemRecord loaded = untouched();
        for (const Pick &pick : picks)
            loaded[pick.offset] = pick.byte;
        // Byte 238 matches no Graphic line, so Graphic's box keeps the empty text the fill left,
        // and its field is not stored.
        loaded[220] = 238; // no Graphic line has it
        matchCodedLists(nameList, codedMarkers, loaded, view);

        ItemRecord saved = untouched();
        storeCodes(view, saved);
        ItemRecord expected = untouched();
        for (const Pick &pick : picks)
            if (pick.offset != 220)
                expected[pick.offset] = pick.byte;
        const QString difference = firstDifference(saved, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// The test needs a core application but no GUI.
QTEST_GUILESS_MAIN(CodedListsTest)
#include "tst_codedlists.moc"
