// The rules apply reads a table's header and cells by, and groups its
// refusals by, each alone: the key a header is a slip of, a cell misread in
// another character set, the reason a refusal shares with others.
#include "cli/TableColumns.h"
#include "cli/TableRefusals.h"
#include "cli/WrongCharacterSet.h"

#include <QTest>

// Each _data slot fills a table, and the slot of the same name runs one free function per row.
// Where a function gives an optional, value_or(QString()) turns "none" into the empty text the
// table uses for it.
class TableRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void nearestKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key"); // empty: none
        // Single slips are matched: a wrong letter, a letter left out, or two letters swapped.
        // Case and a blank are ignored, as "item name" giving ItemName shows.
        QTest::newRow("a letter wrong") << "Prise"
                                        << "Price";
        QTest::newRow("a letter left out") << "Strengh"
                                           << "Strength";
        QTest::newRow("two swapped") << "Strnegth"
                                     << "Strength";
        QTest::newRow("in another case and with a blank") << "item name"
                                                          << "ItemName";
        // Two slips are accepted in the eleven-character "DmgAbsorbd_" but not in the
        // five-character "Notes", so the allowance these rows expect depends on the name's length.
        QTest::newRow("two slips in a long name") << "DmgAbsorbd_"
                                                  << "DmgAbsorbed";
        QTest::newRow("File") << "Fiel"
                              << "File";
        QTest::newRow("Bytes") << "Byte"
                               << "Bytes";
        QTest::newRow("two slips in a short name") << "Notes"
                                                   << "";
        QTest::newRow("nothing like a key") << "Sharpness"
                                            << "";
        // A 200-letter name must find no key at all, rather than the least distant one.
        QTest::newRow("long") << QString(200, u'a') << "";
    }

    void nearestKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        // The :: reaches the free function that the slot's own name hides.
        QCOMPARE(::nearestKey(name).value_or(QString()), key);
    }

    void textBeforeMisreading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("meant"); // empty: none
        // The same word is shown as read under Windows-1252 and under Latin-1, which differ in how
        // they show one of its bytes. Both must give back the text the bytes meant as UTF-8.
        QTest::newRow("Windows-1252") << QString::fromUtf8("Ã‰pÃ©e") << QString::fromUtf8("Épée");
        QTest::newRow("Latin-1") << QString::fromUtf8("Ã\u0089pÃ©e") << QString::fromUtf8("Épée");
        // A private-use character is accepted in place of a byte that Windows-1252 leaves
        // undefined, but only where such a byte exists. The next row's character has no such byte
        // and gives no result.
        QTest::newRow("a byte Windows-1252 leaves undefined, as LibreOffice reads it")
            << QString::fromUtf8("Ã\uF18DÃ\uF19D") << QString::fromUtf8("ÍÝ");
        QTest::newRow("a private character of no such byte") << QString::fromUtf8("Ã\uF180") << "";
        QTest::newRow("three bytes a letter") << QString::fromUtf8("â€™") << QString::fromUtf8("’");
        QTest::newRow("four bytes a letter") << QString::fromUtf8("ðŸ—¡") << QString::fromUtf8("🗡");
        // Text misread twice must be undone both times, down to é.
        QTest::newRow("misread twice") << QString::fromUtf8("ÃƒÂ©") << QString::fromUtf8("é");
        // No result is expected when nothing was misread: plain ASCII, a correct accented word,
        // bytes that do not form whole UTF-8 sequences, or a character the set has no byte for.
        QTest::newRow("ASCII") << "Dagger"
                               << "";
        QTest::newRow("a letter of the set alone") << QString::fromUtf8("Épée") << "";
        QTest::newRow("a byte no UTF-8 begins with") << QString::fromUtf8("©x") << "";
        QTest::newRow("a sequence cut short") << QString::fromUtf8("Ã") << "";
        QTest::newRow("a character the set has no byte for") << QString::fromUtf8("Ã©→") << "";
    }

    void textBeforeMisreading()
    {
        QFETCH(QString, text);
        QFETCH(QString, meant);
        QCOMPARE(::textBeforeMisreading(text).value_or(QString()), meant);
    }

    void reasonOf_data()
    {
        // reasonOf turns a refusal into the reason it shares with others. A leading value, number
        // or file name is replaced by the key, and other messages get the key and a colon in
        // front. Quoted values inside become an ellipsis, and the candidates after a semicolon are
        // dropped.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a quoted value first") << "Price"
                                              << "'1.5' is not a valid integer value"
                                              << "Price is not a valid integer value";
        QTest::newRow("a quoted value with a blank") << "Price"
                                                     << "'1 5' is not a valid integer value"
                                                     << "Price is not a valid integer value";
        QTest::newRow("a number first") << "Strength"
                                        << "-5 is not in 0 to 255"
                                        << "Strength is not in 0 to 255";
        QTest::newRow("a file first") << "File"
                                      << "../x.mgi lies outside /t (--outside writes it)"
                                      << "File lies outside /t (--outside writes it)";
        QTest::newRow("a file and its error") << "File"
                                              << "none/x.mgi: Invalid filename"
                                              << "File: Invalid filename";
        QTest::newRow("quoted values and candidates left out")
            << "Graphic"
            << "no line is named 'dag'; candidates: 01 Dagger, 03 Curved dagger"
            << "Graphic: no line is named '\u2026'";
        QTest::newRow("the same words") << "Bytes"
                                        << "wants 800 hexadecimal digits"
                                        << "Bytes: wants 800 hexadecimal digits";
        // With an empty key, a message about a row as a whole comes back unchanged.
        QTest::newRow("a row as a whole") << ""
                                          << "45 cells, the header has 46"
                                          << "45 cells, the header has 46";
    }

    void reasonOf()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        QCOMPARE(::reasonOf(key, message), reason);
    }

    void countText_data()
    {
        // countText groups digits in threes with blanks only from five digits up, so 9999 stays
        // whole and 10000 becomes "10 000".
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << qint64(1) << "1";
        QTest::newRow("four digits together") << qint64(9999) << "9999";
        QTest::newRow("five apart") << qint64(10000) << "10 000";
        QTest::newRow("seven") << qint64(1234567) << "1 234 567";
    }

    void countText()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(::countText(count), text);
    }
};

QTEST_GUILESS_MAIN(TableRulesTest)
#include "tst_tablerules.moc"
