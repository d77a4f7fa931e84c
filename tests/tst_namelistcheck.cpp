#include "lists/LineList.h"
#include "lists/NameListCheck.h"
#include "tests/support/ErrorMessage.h"

#include <QMap>
#include <QTest>

namespace {

// Line number, from 0 -> text that replaces the fixture's line there.
using Lines = QMap<int, QString>;

constexpr int cleanLineCount = 340;

// A name list with nothing to find: each range holds the codes 00, 01, ...
// from its first line on; the MagicStuff section (after the "%" on line 320)
// the codes 00 to 03, the affixes (after the "#" on line 325) 10 to 13, so
// that sections that swap places still hold no code twice; free lines say
// their number.
QStringList cleanNameList()
{
    QStringList lines;
    for (int i = 0; i < cleanLineCount; ++i)
        lines << QStringLiteral("L%1").arg(i);
    const auto code = [&](int first, int last, int firstCode) {
        for (int i = first; i <= last; ++i)
            lines[i] = QString::asprintf("%02X line %d", firstCode + i - first, i);
    };
    // The lines left out between ranges, such as 9, 14, 19, 27, 32 to 39, 266 and 319, keep their
    // "L<i>" text as free lines.
    code(2, 8, 0);
    code(10, 13, 0);
    code(15, 18, 0);
    code(20, 26, 0);
    code(28, 31, 0);
    code(40, 265, 0);
    code(267, 318, 0);
    code(321, 324, 0);
    // The affix codes start at 0x10, so they never equal the MagicStuff codes 00 to 03, even when
    // the sections swap places.
    code(326, 329, 0x10);
    lines[320] = "%";
    lines[325] = "#";
    lines[330] = "$";
    return lines;
}

// "LINE: message", which a failed comparison shows whole.
QStringList shown(const std::vector<NameListFinding> &findings)
{
    // Prints finding.line as it stands, so the expected strings must use the checker's own
    // numbering.
    QStringList texts;
    for (const NameListFinding &finding : findings)
        texts << QStringLiteral("%1: %2").arg(finding.line).arg(finding.message);
    return texts;
}

// A list cut short before its markers also has none of them.
QStringList tooShort(int count, const char *field, int needs)
{
    // The findings come in a fixed order: the length problem first, then one finding for each
    // missing marker, "%", "#", "$".
    return {QStringLiteral("0: the name list has %1 of the 319 lines the fixed lists need: every Load stops with "
                           "\"List index out of bounds\" while filling %2, which needs %3 lines")
                .arg(count)
                .arg(field)
                .arg(needs),
            "0: no line begins with \"%\": MagicStuff is empty",
            "0: no line begins with \"#\": MagicStuff is empty, and Prefix and Suffix are empty",
            "0: no line begins with \"$\": Prefix and Suffix are empty"};
}

// The %1 placeholder takes the list's name. Each test row prefixes the 1-based line number.
const QString notHexadecimal =
    "a line of %1 that does not begin with two upper-case hexadecimal digits: no record shows it and picking it "
    "saves no code";

} // namespace

// Every slot is a free function call on a LineList, so no test state carries over between slots.
class NameListCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void findsNothingInACleanList() { QCOMPARE(shown(checkNameList(LineList(cleanNameList()))), QStringList()); }

    void findsNothingInTheDefaultList()
    {
        LineList nameList;
        // messageOf returns the message of whatever the load throws. An empty string means the
        // default file loaded without error.
        QCOMPARE(messageOf([&] { nameList.loadFromFile(QStringLiteral(MGIEDIT_DEFAULT_NAME_LIST)); }), QString());
        QVERIFY(nameList.count() > 319);
        QCOMPARE(shown(checkNameList(nameList)), QStringList());
    }

    // Columns: the line edits, applied before any cut; the number of lines kept, or -1 to keep all
    // 340; and the expected findings in order.
    void findsWhatLoadAndSaveTripOver_data()
    {
        QTest::addColumn<Lines>("changed");
        QTest::addColumn<int>("count"); // lines kept; -1: all
        QTest::addColumn<QStringList>("findings");

        // ---- too few lines: the list whose fill runs past the end ----
        QTest::newRow("318 lines: stops in Spell") << Lines{} << 318 << tooShort(318, "Spell", 319);
        // Spell's lines start at index 267, so this list holds none of them, yet it still fails
        // against Spell's need of 319 lines.
        QTest::newRow("266 lines: stops in Spell, before any of its lines")
            << Lines{} << 266 << tooShort(266, "Spell", 319);
        // Graphic spans indexes 40 to 265, so with 265 lines its last line is missing and it needs
        // 266.
        QTest::newRow("265 lines: stops in Graphic") << Lines{} << 265 << tooShort(265, "Graphic", 266);
        // ItemClass spans indexes 10 to 13 and needs 14 lines. EquipPlace, which ends at index 8,
        // is still complete with 12 lines.
        QTest::newRow("12 lines: stops in ItemClass") << Lines{} << 12 << tooShort(12, "ItemClass", 14);
        // With no lines at all, the first fixed range, EquipPlace at indexes 2 to 8, is the first
        // to run out.
        QTest::newRow("empty: stops in EquipPlace") << Lines{} << 0 << tooShort(0, "EquipPlace", 9);

        // ---- decimal lists ----
        QTest::newRow("decimal: a letter second")
            << Lines{{3, "0x Hand"}} << -1
            << QStringList{"4: a line of EquipPlace with no digit as its second character: every Load stops with "
                           "\"'x' is not a valid integer value\""};
        // A one-character line has an empty second character, which shows up as '' in the Load
        // error.
        QTest::newRow("decimal: one character only")
            << Lines{{30, "0"}} << -1
            << QStringList{"31: a line of AdditDamage with no digit as its second character: every Load stops "
                           "with \"'' is not a valid integer value\""};
        // Index 8 is reported as 9. Its code 3 matches the "03" that the fixture put at index 5,
        // which is reported as 6.
        QTest::newRow("decimal: 13 loads as 3, saves as 19, and outdoes the 03 before it")
            << Lines{{8, "13 Finger"}} << -1
            << QStringList{"9: a line of EquipPlace loads as the code 3 but saves as 19: write it as \"03\"",
                           "9: the code 3 of this line of EquipPlace is on line 6 too: a record with it shows only "
                           "the later line"};
        // "x7" still yields 7 on Load, but since x is not a hexadecimal digit, picking it saves no
        // code.
        QTest::newRow("decimal: no hexadecimal digit first")
            << Lines{{12, "x7 Relic"}} << -1
            << QStringList{"13: a line of ItemClass loads as the code 7, but picking it saves no code: write it as "
                           "\"07\""};

        // ---- hexadecimal lists ----
        QTest::newRow("hexadecimal: lower case")
            << Lines{{50, "0a Scimitar"}} << -1 << QStringList{"51: " + notHexadecimal.arg("Graphic")};
        QTest::newRow("hexadecimal: one character")
            << Lines{{16, "A"}} << -1 << QStringList{"17: " + notHexadecimal.arg("MagicSpec")};
        QTest::newRow("hexadecimal: a code twice")
            << Lines{{60, "05 again"}} << -1
            << QStringList{"61: the code 05 of this line of Graphic is on line 46 too: a record with it shows only "
                           "the later line"};
        // Index 318 holds 0x33, and "00" repeats index 267's code, yet the expected result is no
        // finding at all.
        QTest::newRow("Spell's last line, never matched, may repeat a code")
            << Lines{{318, "00 twice"}} << -1 << QStringList{};
        // The affix lines feed both Prefix and Suffix, yet the duplicate of index 326 is reported
        // once, under the joint name.
        QTest::newRow("section: a code twice, told once for both lists")
            << Lines{{328, "10 again"}} << -1
            << QStringList{"329: the code 10 of this line of Prefix and Suffix is on line 327 too: a record with it "
                           "shows only the later line"};
        QTest::newRow("section: no code")
            << Lines{{322, "zz"}} << -1 << QStringList{"323: " + notHexadecimal.arg("MagicStuff")};

        // ---- markers ----
        QTest::newRow("no %")
            << Lines{{320, "L320"}} << -1
            << QStringList{"0: no line begins with \"%\": MagicStuff then offers lines 2 to 325, the fixed lists' "
                           "lines among them"};
        QTest::newRow("no #")
            << Lines{{325, "L325"}} << -1
            << QStringList{"0: no line begins with \"#\": MagicStuff is empty, and Prefix and Suffix then offer "
                           "lines 2 to 330, the fixed lists' lines among them"};
        QTest::newRow("no $") << Lines{{330, "L330"}} << -1
                              << QStringList{"0: no line begins with \"$\": Prefix and Suffix are empty"};
        QTest::newRow("% on line 0 only")
            << Lines{{0, "% header"}, {320, "L320"}} << -1
            << QStringList{"1: \"%\" on the first line counts as no marker: MagicStuff then offers lines 2 to 325, "
                           "the fixed lists' lines among them"};
        // With a later "%" present, the line-0 one only draws a note that the last "%" is the one
        // used.
        QTest::newRow("% on line 0 and later")
            << Lines{{0, "% header"}} << -1
            << QStringList{"1: \"%\" begins this line and line 321: the last one is the marker"};
        QTest::newRow("# twice: the earlier one is an entry")
            << Lines{{324, "# early"}} << -1
            << QStringList{"325: \"#\" begins this line and line 326: the last one is the marker, this one an entry "
                           "of MagicStuff"};
        // Swapping the two markers leaves no lines between "%" and "#", so MagicStuff is empty.
        QTest::newRow("# before %")
            << Lines{{320, "#"}, {325, "%"}} << -1
            << QStringList{"321: the \"#\" marker comes before the \"%\" marker on line 326: MagicStuff is empty"};
        QTest::newRow("$ before #")
            << Lines{{325, "$"}, {330, "#"}} << -1
            << QStringList{"326: the \"$\" marker comes before the \"#\" marker on line 331: Prefix and Suffix are "
                           "empty"};
        QTest::newRow("% among the free lines of the fixed part")
            << Lines{{35, "% notes"}, {320, "L320"}} << -1
            << QStringList{"36: the \"%\" marker stands among the fixed lists' lines: MagicStuff then offers lines "
                           "37 to 325, the fixed lists' lines among them"};
        // The "%" here is not the last such line, because index 320 still holds "%". It therefore
        // counts only as a bad Graphic line.
        QTest::newRow("a marker sign in a fixed range, not the marker")
            << Lines{{100, "% not a graphic"}} << -1
            << QStringList{"101: " + notHexadecimal.arg("Graphic"),
                           "101: a line of Graphic begins with the marker sign \"%\""};
        // With index 330 cleared, the "$" at index 5 becomes the last "$" line and so the marker.
        // One edit then yields three findings, in this order.
        QTest::newRow("a marker sign in a fixed range, the marker")
            << Lines{{5, "$ end"}, {330, "L330"}} << -1
            << QStringList{"6: a line of EquipPlace with no digit as its second character: every Load stops with "
                           "\"' ' is not a valid integer value\"",
                           "6: a line of EquipPlace begins with the marker sign \"$\" and, as the last such line, is "
                           "the marker: Prefix and Suffix are empty",
                           "6: the \"$\" marker comes before the \"#\" marker on line 326: Prefix and Suffix are "
                           "empty"};
    }

    void findsWhatLoadAndSaveTripOver()
    {
        QFETCH(Lines, changed);
        QFETCH(int, count);
        QFETCH(QStringList, findings);
        QStringList lines = cleanNameList();
        // Edits go in while all 340 lines exist, so indexes beyond the later cut can be set
        // without going out of range.
        for (auto it = changed.begin(); it != changed.end(); ++it)
            lines[it.key()] = it.value();
        if (count >= 0)
            lines = lines.mid(0, count);
        QCOMPARE(shown(checkNameList(LineList(lines))), findings);
    }
};

// No QApplication is created: the tests need only QObject slots and file access.
QTEST_APPLESS_MAIN(NameListCheckTest)
#include "tst_namelistcheck.moc"
