/*
 * Pins down TextToInt, which turns a text into a qint32 or throws an EditorError. The accepted
 * form is leading spaces, then either an optional sign with decimal ASCII digits or a dollar with
 * hexadecimal digits, and nothing after them. acceptsIntegers checks the value of each accepted
 * text. rejectsEverythingElse checks that each refused text throws with the standard message, and
 * messageQuotesTheWholeText checks that notAnIntegerMessage builds that same message.
 */
#include "base/EditorError.h"
#include "record/TextToInt.h"

#include <QTest>

#include <limits>

namespace {

// The two ends of the qint32 range, used by the rows that sit exactly at the limits.
constexpr qint32 int32Min = std::numeric_limits<qint32>::min();
constexpr qint32 int32Max = std::numeric_limits<qint32>::max();

// char16_t literals are UTF-16 by the language's rules, so rows built here carry the intended
// non-ASCII characters whatever the source file's encoding.
QString fromUtf16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Builds long runs of zeros to show that length alone does not cause a refusal: 200, 300 and 100
// zeros before the digits are all accepted.
QString zeros(int count)
{
    return QString(count, u'0');
}

} // namespace

class TextToIntTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptsIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain digits: 12") << "12" << 12;
        QTest::newRow("plus sign: +12") << "+12" << 12;
        QTest::newRow("leading zero: 012") << "012" << 12;
        QTest::newRow("two blanks first: '  12'") << "  12" << 12;
        QTest::newRow("minus: -12") << "-12" << -12;
        QTest::newRow("blanks then minus: '   -7'") << "   -7" << -7;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("minus zero is 0") << "-0" << 0;
        QTest::newRow("plus zero is 0") << "+0" << 0;
        QTest::newRow("largest: 2147483647") << "2147483647" << int32Max;
        QTest::newRow("largest with plus: +2147483647") << "+2147483647" << int32Max;
        QTest::newRow("smallest: -2147483648") << "-2147483648" << int32Min;
        // The magnitude 2147483648 is accepted only after a minus, and leading zeros between the
        // sign and the digits do not change that.
        QTest::newRow("smallest with leading zeros: -0002147483648") << "-0002147483648" << int32Min;
        QTest::newRow("hex lower case: $ff") << "$ff" << 255;
        QTest::newRow("hex upper case: $FF") << "$FF" << 255;
        QTest::newRow("hex mixed case: $aBcD") << "$aBcD" << 0xABCD;
        QTest::newRow("hex after blanks: '  $10'") << "  $10" << 16;
        QTest::newRow("hex zero: $0") << "$0" << 0;
        QTest::newRow("hex largest positive: $7FFFFFFF") << "$7FFFFFFF" << int32Max;
        // Hexadecimal is read as a 32-bit pattern, so $FFFFFFFF is -1 and $80000000, the sign bit
        // alone, is the smallest value. A ninth digit is allowed only as a leading zero:
        // $0FFFFFFFF gives -1 while $100000000 is refused.
        QTest::newRow("hex all ones: $FFFFFFFF is -1") << "$FFFFFFFF" << -1;
        QTest::newRow("hex sign bit alone: $80000000 is the smallest") << "$80000000" << int32Min;
        QTest::newRow("hex leading zero past 32 bits: $0FFFFFFFF is -1") << "$0FFFFFFFF" << -1;
        QTest::newRow("200 zeros before 12") << zeros(200) + "12" << 12;
        QTest::newRow("minus, 300 zeros, 2147483648") << "-" + zeros(300) + "2147483648" << int32Min;
        QTest::newRow("dollar, 100 zeros, FFFFFFFF is -1") << "$" + zeros(100) + "FFFFFFFF" << -1;
    }

    void acceptsIntegers()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(TextToInt(text), value);
    }

    void rejectsEverythingElse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << "";
        QTest::newRow("blanks only") << "   ";
        // Only a space counts as a blank, and only before the number. A tab, a no-break space or a
        // blank after the digits is refused.
        QTest::newRow("tab is not a blank: '\\t12'") << "\t12";
        QTest::newRow("no-break space is not a blank") << fromUtf16(u"\u00A012");
        QTest::newRow("trailing blank: '12 '") << "12 ";
        QTest::newRow("trailing tab") << "12\t";
        QTest::newRow("blank between digits: 1 2") << "1 2";
        QTest::newRow("C hex prefix: 0x10") << "0x10";
        QTest::newRow("exponent: 1e3") << "1e3";
        QTest::newRow("decimal point: 1.5") << "1.5";
        QTest::newRow("trailing letter: 12a") << "12a";
        QTest::newRow("hex letters without dollar: FF") << "FF";
        QTest::newRow("lone plus") << "+";
        QTest::newRow("lone minus") << "-";
        QTest::newRow("lone dollar") << "$";
        QTest::newRow("blanks then lone dollar") << "  $";
        QTest::newRow("blank between minus and digits: '- 5'") << "- 5";
        QTest::newRow("blank between plus and digits: '+ 5'") << "+ 5";
        // At most one sign is allowed, only before decimal digits, and a sign never joins a dollar
        // on either side.
        QTest::newRow("two signs: --5") << "--5";
        QTest::newRow("two signs: +-5") << "+-5";
        QTest::newRow("minus before dollar: -$1") << "-$1";
        QTest::newRow("plus before dollar: +$1") << "+$1";
        QTest::newRow("minus after dollar: $-1") << "$-1";
        QTest::newRow("blank after dollar: '$ 1'") << "$ 1";
        QTest::newRow("two dollars: $$1") << "$$1";
        QTest::newRow("not a hex digit: $FG") << "$FG";
        QTest::newRow("one past the largest: 2147483648") << "2147483648";
        QTest::newRow("one past the largest with plus: +2147483648") << "+2147483648";
        QTest::newRow("one past the smallest: -2147483649") << "-2147483649";
        // These rows pick values that a wrapping accumulator would bring back into range: 2^32
        // wraps to 0 in 32 bits, and 2^64 + 1 wraps to 1 in 64 bits. Overflow therefore has to be
        // caught rather than wrapped.
        QTest::newRow("2^32 would wrap to 0 in 32 bits: 4294967296") << "4294967296";
        QTest::newRow("2^64 + 1 would wrap to 1 in 64 bits") << "18446744073709551617";
        QTest::newRow("fifty nines") << QString(50, u'9');
        QTest::newRow("long overflow after many zeros") << zeros(100) + "99999999999";
        QTest::newRow("hex 33 bits: $100000000") << "$100000000";
        QTest::newRow("hex 2^64 + 1 would wrap to 1 in 64 bits") << "$10000000000000001";
        // Only ASCII 0-9 count as digits, plus A-F in either case after a dollar. Arabic-indic,
        // fullwidth and superscript digits are refused, alone or mixed with ASCII ones.
        QTest::newRow("Arabic-indic digit one U+0661") << fromUtf16(u"\u0661");
        QTest::newRow("minus and Arabic-indic digits") << fromUtf16(u"-\u0661\u0662");
        QTest::newRow("fullwidth digits 12") << fromUtf16(u"\uFF11\uFF12");
        QTest::newRow("ASCII digit then fullwidth digit") << fromUtf16(u"1\uFF12");
        QTest::newRow("superscript two U+00B2") << fromUtf16(u"\u00B2");
        QTest::newRow("dollar and Arabic-indic digit") << fromUtf16(u"$\u0661");
        QTest::newRow("dollar and fullwidth F") << fromUtf16(u"$\uFF26");
    }

    void rejectsEverythingElse()
    {
        QFETCH(QString, text);
        try {
            const qint32 value = TextToInt(text);
            // Reaching this line means the text was accepted, so the test fails and reports the
            // value it was accepted as.
            QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(value)));
        } catch (const EditorError &error) {
            // The refusal must be an EditorError whose message is the whole text in apostrophes
            // followed by the fixed wording.
            QCOMPARE(error.message(), u'\'' + text + QStringLiteral("' is not a valid integer value"));
        }
    }

    // The box text goes into the message exactly as typed, blanks and all.
    void messageQuotesTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty box: nothing between the apostrophes") << ""
                                                                    << "'' is not a valid integer value";
        QTest::newRow("blanks on both sides kept") << "  12 "
                                                   << "'  12 ' is not a valid integer value";
        QTest::newRow("letters") << "abc"
                                 << "'abc' is not a valid integer value";
    }

    void messageQuotesTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The message from notAnIntegerMessage and the one carried by the thrown EditorError must
        // both equal the expected text.
        QCOMPARE(notAnIntegerMessage(text), message);
        try {
            TextToInt(text);
            QFAIL("a text that is no integer was accepted");
        } catch (const EditorError &error) {
            QCOMPARE(error.message(), message);
        }
    }
};

// The slots run without any application object.
QTEST_APPLESS_MAIN(TextToIntTest)
#include "tst_texttoint.moc"
