// What a spreadsheet may make of a cell of a CSV: the texts it reads as
// something else, as LibreOffice and Gnumeric were seen to (tests/data
// holds what they saved), and the names modders give that come back as
// they went.
#include "cli/SpreadsheetGuesses.h"

#include <QTest>

// Three pairs of slots: each _data slot fills a table, and QtTest runs the slot of the same name
// without the suffix once for each row, reading that row's columns through QFETCH.
class SpreadsheetGuessesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a text with whether spreadsheetMayReadOtherwise should flag it. The rows up
    // to the formulas expect true and the rest expect false.
    void textsASpreadsheetMayReadOtherwise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("otherwise");
        const auto row = [](const char *name, const char *text, bool otherwise) {
            QTest::newRow(name) << QString::fromUtf8(text) << otherwise;
        };
        row("leading zeros: 007 comes back 7", "007", true);
        row("leading zeros: 0042", "0042", true);
        row("zeros only", "00", true);
        row("too many digits to keep", "12345678901234567", true);
        // Sixteen digits are flagged while the row "fifteen digits" is not, so the boundary these
        // rows pin lies between 15 and 16 digits.
        row("16 digits", "1234567890123456", true);
        row("an exponent: 1e5 comes back 1.00E+05", "1e5", true);
        row("an exponent with a sign", "7.78E+799", true);
        row("a fraction or a date: 3/4", "3/4", true);
        row("a whole number and a fraction", "1 1/2", true);
        row("a time", "12:30", true);
        row("a time with seconds and PM", "12:30:00 PM", true);
        row("an hour and PM", "3 PM", true);
        row("an hour and pm, joined", "3pm", true);
        row("a percentage", "50%", true);
        row("parentheses: a negative number", "(5)", true);
        row("a currency before", "$5", true);
        row("a currency after", "5 \u20ac", true);
        row("a leading apostrophe", "'quoted", true);
        row("a boolean", "false", true);
        row("a boolean in capitals", "TRUE", true);
        row("a boolean in German", "Wahr", true);
        row("an error value", "#N/A", true);
        // Blanks count only at the ends: a leading or trailing space or no-break space is flagged,
        // while the row "a blank inside" expects false.
        row("a blank before", " x", true);
        row("a blank after", "x ", true);
        row("a no-break space after", "x\u00a0", true);
        row("a decimal point", "1.5", true);
        row("a decimal comma", "1,5", true);
        // A sign is flagged at the start, or for a minus also at the end. "Sword+1" in the row "a
        // plus inside" keeps its plus and expects false.
        row("a minus", "-3", true);
        row("a plus", "+3", true);
        row("a minus after, as some locales write it", "3-", true);
        row("an ISO date", "2026-01-02", true);
        row("a day and a month: 1-2", "1-2", true);
        row("a month and a day", "Jan 3", true);
        row("a day and a month's whole name", "3 January 2026", true);
        row("a German date", "3. M\u00e4rz", true);
        row("digit grouping", "1,000,000", true);
        row("digit grouping with blanks", "1 000", true);
        row("digit grouping with an apostrophe", "1'000", true);
        row("digits other than ASCII", "\u0661\u0662", true);
        row("a formula", "=1+1", true);
        row("a formula reading a cell", "=A1", true);
        row("a formula making a link", "=HYPERLINK(\"http://example.org\",\"y\")", true);
        row("a function after an at sign", "@SUM(A1:A3)", true);

        // From here every row expects false: digits mixed with letters, a month with no day,
        // punctuation, and signs away from the ends.
        row("a plain name", "Rusty dagger", false);
        row("a name with a number", "Sword 2", false);
        row("a number then a word", "2 Swords", false);
        row("a plus inside", "Sword+1", false);
        row("a hash and a number", "Ring #1", false);
        row("a month alone", "May", false);
        row("a month in a name", "Blade of May 3rd", false);
        row("a plain integer", "42", false);
        // A lone "0" is not flagged though "00" is, so a zero counts as leading only when another
        // digit follows it.
        row("a zero", "0", false);
        row("fifteen digits", "123456789012345", false);
        row("a code and a letter", "1A", false);
        row("a letter then digits", "E5", false);
        row("hexadecimal", "0x1F", false);
        row("an escape", "\\x07Bell", false);
        row("a blank inside", "Dagger of Dawn", false);
        row("letters past ASCII", "\u00c9p\u00e9e", false);
        row("the empty name", "", false);
        row("punctuation only", "...", false);
        row("a question", "Why?", false);
    }

    void textsASpreadsheetMayReadOtherwise()
    {
        QFETCH(QString, text);
        QFETCH(bool, otherwise);
        QCOMPARE(spreadsheetMayReadOtherwise(text), otherwise);
    }

    // A record's digits become a number where they are all decimal.
    void digitsAsASpreadsheetWritesANumber_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("number");
        QTest::newRow("zero") << "0" << true;
        // The exponent 799 lies beyond the range of a double, yet both the decimal point form and
        // the decimal comma form are expected to count as numbers.
        QTest::newRow("an exponent") << "7.78E+799" << true;
        QTest::newRow("a decimal comma and an exponent") << "7,78E+799" << true;
        // 799 ones count as a number, but 798 zeros followed by FF, 800 characters in all, do not.
        // The length does not decide, only the digits themselves.
        QTest::newRow("digits cut short") << QString(799, u'1') << true;
        QTest::newRow("hexadecimal digits") << QString(798, u'0') + "FF" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("an error value") << "#NUM!" << false;
    }

    void digitsAsASpreadsheetWritesANumber()
    {
        QFETCH(QString, cell);
        QFETCH(bool, number);
        QCOMPARE(spreadsheetWroteANumber(cell), number);
    }

    // What the tables write before a name or a file name, and apply takes off.
    void guardsAgainstFormulas_data()
    {
        // Each row pairs a text with the cell guardedCell should write. One apostrophe goes in
        // front when the first character is =, +, -, @, an apostrophe or a tab, and text with any
        // other first character, such as "a=b", is written unchanged.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("a formula") << "=1+1"
                                   << "'=1+1";
        QTest::newRow("a plus") << "+3"
                                << "'+3";
        QTest::newRow("a minus") << "-dagger"
                                 << "'-dagger";
        QTest::newRow("an at sign") << "@SUM(1)"
                                    << "'@SUM(1)";
        // A leading apostrophe is guarded too, so unguardedCell can take off exactly one: "''x" is
        // written "'''x" and read back as "''x".
        QTest::newRow("an apostrophe") << "'quoted"
                                       << "''quoted";
        QTest::newRow("two apostrophes") << "''x"
                                         << "'''x";
        QTest::newRow("a tab") << "\t=1+1.mgi"
                               << "'\t=1+1.mgi";
        QTest::newRow("a plain name") << "Blade"
                                      << "Blade";
        QTest::newRow("a formula sign inside") << "a=b"
                                               << "a=b";
        QTest::newRow("empty") << ""
                               << "";
    }

    void guardsAgainstFormulas()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        // Both directions are checked on the same row, so each text, the empty one included, must
        // survive guardedCell and then unguardedCell unchanged.
        QCOMPARE(guardedCell(text), cell);
        QCOMPARE(unguardedCell(cell), text);
    }
};

QTEST_GUILESS_MAIN(SpreadsheetGuessesTest)
#include "tst_spreadsheetguesses.moc"
