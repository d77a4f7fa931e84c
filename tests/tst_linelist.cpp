/*
 * Tests LineList, which turns the name list file into lines of text, together with the free
 * helpers it relies on. splitIntoLines is checked against tables of line breaks, zero bytes and
 * blanks, and characterOfByte against every byte a line can hold. loadFromFile is checked on real
 * files, on names that cannot be read, and on FaultyFileSystem calls that fail on purpose. Pipes,
 * sockets and endless devices are loaded under a watchdog and a clock, so a load that waits shows
 * up as a failure. line() is checked for indexes outside the list, and the shipped default list
 * for the order of its codes and markers.
 */
#include "base/EditorError.h"
#include "lists/LineList.h"
#include "record/CharacterSet.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempWorkingDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <memory>

using Call = FaultyFileSystem::Call;

namespace {

// The message of a failed load, or an empty text.
QString loadMessage(LineList &list, const QString &fileName, FileSystemCalls &calls = FileSystemCalls::system())
{
    // messageOf runs the load and hands back the EditorError message it threw, or an empty text
    // when nothing was thrown, so rows can compare a single string.
    return messageOf([&] { list.loadFromFile(fileName, calls); });
}

} // namespace

// Registers Call with the meta-type system so it can serve as a QTest data column in
// injectedFailures_data.
Q_DECLARE_METATYPE(FaultyFileSystem::Call)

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
        // The LF ends "a" and the CR that follows is a break of its own, so an empty line sits
        // between them instead of the pair counting as one break.
        QTest::newRow("LF CR is two breaks with an empty line between")
            << QByteArray("a\n\rb\n\rc") << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("mixed breaks") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("break at the end adds no line") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CR LF at the end adds no line") << QByteArray("a\r\n") << QStringList{"a"};
        // A trailing CR is treated like a trailing CR LF: it closes the last line and opens no new
        // one.
        QTest::newRow("lone CR at the very end adds no line") << QByteArray("a\r") << QStringList{"a"};
        QTest::newRow("last line without a break counts") << QByteArray("a\nlast") << QStringList{"a", "last"};
        // Four breaks give four lines, not five, because the last break opens no line.
        QTest::newRow("empty lines are lines") << QByteArray("\n\nx\n\n") << QStringList{"", "", "x", ""};
        QTest::newRow("a single break is one empty line") << QByteArray("\n") << QStringList{""};
        QTest::newRow("empty text has no lines") << QByteArray() << QStringList{};
        // The length 7 keeps the embedded zero in the QByteArray; the split stops there, so "c"
        // and "d" after it never become lines.
        QTest::newRow("zero byte ends the text") << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
        QTest::newRow("zero byte right after a break") << QByteArray("a\n\0b", 4) << QStringList{"a"};
        // The zero comes before the LF, so the CR ends "a" and nothing after the zero is read, not
        // even the rest of the CR LF pair.
        QTest::newRow("zero byte between CR and LF") << QByteArray("a\r\0\nb", 5) << QStringList{"a"};
        // A zero as the very first byte leaves nothing to split, the same as empty text.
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

    // Builds every byte value from 1 to 255 except CR and LF, 253 bytes in all, into one line.
    // Zero is left out because it ends the text.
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
            QCOMPARE(lines.first().at(i), characterOfByte(static_cast<quint8>(all.at(i))));
    }

    // TempWorkingDir is the working directory here, so the bare name "Data.txt" is looked up in
    // it.
    void readsFileFromWorkingDirectory()
    {
        TempWorkingDir dir;
        dir.write(QStringLiteral("Data.txt"), "first\r\nsecond\rthird\n");
        LineList list;
        list.loadFromFile(QStringLiteral("Data.txt"));
        QCOMPARE(list.lines(), (QStringList{"first", "second", "third"}));
        // line() counts from zero, so index 2 is the third line.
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

    // The list is seeded with the row's lines before the load, which shows whether a failed load
    // cleared them.
    void unreadableFileKeepsTheLines()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, asFolder);
        QFETCH(QStringList, before);
        QFETCH(bool, opens);
        TempWorkingDir dir;
        if (asFolder)
            QVERIFY(QDir(dir.path()).mkdir(fileName));
        // Checks that this system really lets the row's file be opened, since the row is only
        // meaningful if the open succeeds and the read fails.
        if (opens)
            QVERIFY2(QFile(fileName).open(QIODevice::ReadOnly), "the row needs a file that opens");
        LineList list(before);
        try {
            list.loadFromFile(fileName);
            QFAIL("an unreadable name list was accepted");
        } catch (const EditorError &error) {
            // The message carries the name exactly as passed, not as resolved against the working
            // directory.
            QCOMPARE(error.message(), QStringLiteral("Cannot open file ") + fileName);
        }
        QCOMPARE(list.lines(), before);
    }

    // A read that fails after the open is as good as no file; one that is
    // interrupted is tried again.
    void injectedFailures_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message");
        QTest::newRow("open fails") << Call::OpenExisting << EACCES << "Cannot open file Data.txt";
        QTest::newRow("making the reads wait fails") << Call::Fcntl << EIO << "Cannot open file Data.txt";
        QTest::newRow("read fails") << Call::Read << EIO << "Cannot open file Data.txt";
        QTest::newRow("read interrupted") << Call::Read << EINTR << QString();
        QTest::newRow("close fails after every byte") << Call::Close << EIO << QString();
    }

    // FaultyFileSystem makes just the named call fail with the row's errno. An empty expected
    // message means the load must succeed and replace "kept" with the file's two lines.
    void injectedFailures()
    {
        QFETCH(Call, call);
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        TempWorkingDir dir;
        dir.write(QStringLiteral("Data.txt"), "new\nlines\n");
        LineList list(QStringList{"kept"});
        FaultyFileSystem calls;
        calls.failCall(call, errorNumber);
        QCOMPARE(loadMessage(list, QStringLiteral("Data.txt"), calls), message);
        // The read interrupted by EINTR is tried again and the load completes. A close that fails
        // after every byte is read still counts as a load.
        QCOMPARE(list.lines(), message.isEmpty() ? (QStringList{"new", "lines"}) : QStringList{"kept"});
    }

    // None of these may hold start-up: a pipe without a writer reads as an
    // empty file, and the text ends at its first zero byte, so neither a
    // writer that stays nor a device that never ends is read to its end.
    void specialFilesLoadWithoutWaiting_data()
    {
        QTest::addColumn<SpecialFile>("kind");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("pipe without a writer")
            << SpecialFile::PipeWithoutWriter << QByteArray() << QStringList{} << QString();
        QTest::newRow("pipe whose writer sends the list and closes")
            << SpecialFile::PipeWithBytesLaterThenClosed << QByteArray("first\r\nsecond\r\n")
            << QStringList{"first", "second"} << QString();
        QTest::newRow("pipe whose writer stays after a zero byte")
            << SpecialFile::PipeWithBytes << QByteArray("first\nsecond\n\0third\n", 20)
            << QStringList{"first", "second"} << QString();
        QTest::newRow("UNIX socket") << SpecialFile::Socket << QByteArray() << QStringList{"kept"}
                                     << "Cannot open file Data.txt";
        QTest::newRow("device that never ends")
            << SpecialFile::EndlessDevice << QByteArray() << QStringList{} << QString();
    }

    // makeSpecialFile puts a pipe, socket or device under the name. The writer it returns is held
    // until the end of the test, so a pipe's writer stays open through the load.
    void specialFilesLoadWithoutWaiting()
    {
        QFETCH(SpecialFile, kind);
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        TempWorkingDir dir;
        const QString name = QStringLiteral("Data.txt");
        const std::unique_ptr<PipeWriter> writer = makeSpecialFile(kind, name, sent);
        // A reader that went on past the zero would fill the memory from
        // the device before the watchdog ends it: its 100th read fails.
        FaultyFileSystem calls;
        // The third argument picks which call fails: only the 100th read.
        calls.failCall(Call::Read, EIO, 100);
        // Ends the test process if the load hangs, so a hang is reported instead of blocking the
        // run.
        const HangWatchdog watchdog(20);
        QElapsedTimer clock;
        clock.start();
        LineList list(QStringList{"kept"});
        // For the pipe without a writer, the load succeeds on empty text, so "kept" is replaced by
        // no lines at all. Only the socket, which cannot be opened, keeps "kept".
        QCOMPARE(loadMessage(list, name, calls), message);
        // 2000 ms is the limit for a load that must not wait for a writer or read an endless
        // device to its end.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QCOMPARE(list.lines(), lines);
    }

    void lineOutsideTheListFails_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("one past the end") << 3;
        QTest::newRow("negative") << -1;
        QTest::newRow("far beyond") << 318;
    }

    // The list has three lines, so the valid indexes are 0 to 2. Each row falls outside that
    // range, including a negative one, and must throw, not read.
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
        // The checks below reach index 318 and past it, so at least 319 lines are needed.
        QVERIFY(list.count() >= 319);
        const auto startsWith = [&](int line, const char *code) {
            return list.line(line).startsWith(QLatin1String(code));
        };
        // Fixed ranges begin with their first codes; decimal lists use "0" and a digit.
        QVERIFY(startsWith(2, "00") && startsWith(8, "06"));
        QVERIFY(startsWith(10, "00") && startsWith(28, "00"));
        QVERIFY(startsWith(40, "00") && startsWith(265, "E1"));
        QVERIFY(startsWith(267, "00"));
        int percent = -1, hash = -1, dollar = -1;
        // Keeps the last line beginning with each marker. Because of the else-if, a line is
        // counted for only the first marker it begins with.
        for (int i = 0; i < list.count(); ++i) {
            const QString &line = list.line(i);
            if (line.startsWith(u'%'))
                percent = i;
            else if (line.startsWith(u'#'))
                hash = i;
            else if (line.startsWith(u'$'))
                dollar = i;
        }
        // The markers must come after all the fixed ranges checked above, and in the order %, #
        // then $.
        QVERIFY2(318 < percent && percent < hash && hash < dollar, "markers after the fixed ranges, in order");
        // A difference above 1 means at least one line lies between consecutive markers.
        QVERIFY(hash - percent > 1 && dollar - hash > 1);
    }
};

// The list tests build no window, so the main needs no GUI.
QTEST_GUILESS_MAIN(LineListTest)
#include "tst_linelist.moc"
