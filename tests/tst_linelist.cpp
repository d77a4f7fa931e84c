#include "lists/LineList.h"
#include "record/EditorError.h"
#include "tests/support/TempWorkingDir.h"

#include <QDir>
#include <QFile>
#include <QTest>

class LineListTest : public QObject
{
    Q_OBJECT

private slots:
    void cutsTextIntoLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("CR alone") << QByteArray("a\rb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("LF alone") << QByteArray("a\nb\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("LF CR is two breaks with an empty line between")
            << QByteArray("a\n\rb\n\rc") << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("mixed breaks") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("break at the end adds no line") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CR LF at the end adds no line") << QByteArray("a\r\n") << QStringList{"a"};
        QTest::newRow("lone CR at the very end adds no line") << QByteArray("a\r") << QStringList{"a"};
        QTest::newRow("last line without a break counts") << QByteArray("a\nlast") << QStringList{"a", "last"};
        QTest::newRow("empty lines are lines") << QByteArray("\n\nx\n\n") << QStringList{"", "", "x", ""};
        QTest::newRow("a single break is one empty line") << QByteArray("\n") << QStringList{""};
        QTest::newRow("empty text has no lines") << QByteArray() << QStringList{};
        QTest::newRow("zero byte ends the text") << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
        QTest::newRow("zero byte right after a break") << QByteArray("a\n\0b", 4) << QStringList{"a"};
        QTest::newRow("zero byte between CR and LF") << QByteArray("a\r\0\nb", 5) << QStringList{"a"};
        QTest::newRow("zero byte first: no lines") << QByteArray("\0abc", 4) << QStringList{};
        QTest::newRow("blanks and tabs at the ends stay")
            << QByteArray(" 0A Sword \t\n\t$") << QStringList{" 0A Sword \t", "\t$"};
    }

    void cutsTextIntoLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        QCOMPARE(splitIntoLines(text), lines);
    }

    void mapsEveryByteToOneCharacter()
    {
        QByteArray all;
        for (int byte = 1; byte < 256; ++byte)
            if (byte != '\r' && byte != '\n')
                all.append(static_cast<char>(byte));
        const QStringList lines = splitIntoLines(all);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().size(), all.size());
        for (qsizetype i = 0; i < all.size(); ++i)
            QCOMPARE(lines.first().at(i).unicode(), static_cast<unsigned char>(all.at(i)));
    }

    void readsFileFromWorkingDirectory()
    {
        TempWorkingDir dir;
        dir.write(QStringLiteral("Data.txt"), "first\r\nsecond\rthird\n");
        LineList list;
        list.loadFromFile(QStringLiteral("Data.txt"));
        QCOMPARE(list.lines(), (QStringList{"first", "second", "third"}));
        QCOMPARE(list.line(2), QStringLiteral("third"));
    }

    // A failed load leaves whatever the list held: empty at start-up, the
    // earlier lines otherwise.
    void unreadableFileKeepsTheLines_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("opens");
        QTest::newRow("missing file, empty list") << "Data.txt" << false << QStringList{} << false;
        QTest::newRow("missing file, earlier lines") << "Data.txt" << false << QStringList{"kept", "too"} << false;
        QTest::newRow("a folder of that name") << "Data.txt" << true << QStringList{"kept"} << false;
        // Opens for reading, yet its first read fails with EIO: the failure
        // comes after a successful open, as on a failing disk.
        QTest::newRow("opens but cannot be read") << "/proc/self/mem" << false << QStringList{"kept"} << true;
    }

    void unreadableFileKeepsTheLines()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, asFolder);
        QFETCH(QStringList, before);
        QFETCH(bool, opens);
        TempWorkingDir dir;
        if (asFolder)
            QVERIFY(QDir(dir.path()).mkdir(fileName));
        if (opens)
            QVERIFY2(QFile(fileName).open(QIODevice::ReadOnly), "the row needs a file that opens");
        LineList list(before);
        try {
            list.loadFromFile(fileName);
            QFAIL("an unreadable name list was accepted");
        } catch (const EditorError &error) {
            QCOMPARE(error.message(), QStringLiteral("Cannot open file ") + fileName);
        }
        QCOMPARE(list.lines(), before);
    }

    void lineOutsideTheListFails_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("one past the end") << 3;
        QTest::newRow("negative") << -1;
        QTest::newRow("far beyond") << 318;
    }

    void lineOutsideTheListFails()
    {
        QFETCH(int, index);
        const LineList list(QStringList{"a", "b", "c"});
        try {
            list.line(index);
            QFAIL("no error for a line outside the list");
        } catch (const EditorError &error) {
            QCOMPARE(error.message(), QStringLiteral("List index out of bounds"));
        }
    }

    void defaultNameListHasTheLayout()
    {
        LineList list;
        list.loadFromFile(defaultNameListPath());
        QVERIFY(list.count() >= 319);
        const auto startsWith = [&](int line, const char *code) { return list.line(line).startsWith(QLatin1String(code)); };
        // Fixed ranges begin with their first codes; decimal lists use "0" and a digit.
        QVERIFY(startsWith(2, "00") && startsWith(8, "06"));
        QVERIFY(startsWith(10, "00") && startsWith(28, "00"));
        QVERIFY(startsWith(40, "00") && startsWith(265, "E1"));
        QVERIFY(startsWith(267, "00"));
        int percent = -1, hash = -1, dollar = -1;
        for (int i = 0; i < list.count(); ++i) {
            const QString &line = list.line(i);
            if (line.startsWith(u'%'))
                percent = i;
            else if (line.startsWith(u'#'))
                hash = i;
            else if (line.startsWith(u'$'))
                dollar = i;
        }
        QVERIFY2(318 < percent && percent < hash && hash < dollar, "markers after the fixed ranges, in order");
        QVERIFY(hash - percent > 1 && dollar - hash > 1);
    }
};

QTEST_GUILESS_MAIN(LineListTest)
#include "tst_linelist.moc"
