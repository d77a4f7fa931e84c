/*
 * Tests the loading and saving of 400-byte item records and of whole files on a fresh temporary
 * folder, steering failures through FaultyFileSystem. FaultyFileSystem can fail a chosen call with
 * a chosen error number on its nth use, cap how many bytes writes take, and record each call and
 * each open with its path and flags. Most tests check three things: the message the user would
 * see, what the folder holds afterwards, and often that no descriptor was left open. The tests
 * show a save that locks the folder, writes a hidden new file, syncs it, renames it over the
 * target and syncs the folder, and that writes in place when the folder takes no new file. Special
 * files, file transactions, signals, leftovers of ended processes and an unprivileged user are
 * covered as well.
 */
#include "base/EditorError.h"
#include "io/FileErrors.h"
#include "io/FileTransaction.h"
#include "io/FolderLock.h"
#include "io/NewFiles.h"
#include "io/WholeFile.h"
#include "session/RecordFiles.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempWorkingDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Call = FaultyFileSystem::Call;

// Lets FaultyFileSystem::Call be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(FaultyFileSystem::Call)

namespace {

// QVERIFY and QCOMPARE inside a helper return only from the helper, so after a failed open or
// short write the caller goes on; the test is still marked failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden and System are included so dot-named new files, pipes and sockets all show up; an entry
// left behind by a save makes the expected list differ.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// stat follows a symbolic link, and a failed stat gives 0, which matches no expected mode and is
// not a FIFO.
mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Descriptors the process holds: a step that fails must not leave one open.
qsizetype openDescriptors()
{
    // Reads the Linux /proc/self/fd listing; callers only compare a count taken before a step with
    // one taken after it, both taken the same way.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

} // namespace

// Each test function, and each data row of one, gets its own empty temporary folder, so the checks
// on the folder's entries start from nothing.
class ItemFileTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Valid only between init and cleanup, while m_dir holds a folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    // QtTest calls this before every test function and every data row, so no row sees files
    // another row left.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Removing the QTemporaryDir deletes the folder with everything a test left in it.
    void cleanup() { m_dir.reset(); }

    void systemErrorsBecomeTheUsersMessages_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<bool>("folderMissing");
        QTest::addColumn<QString>("message");
        // ENOENT alone depends on which entry is missing: a missing file gives File not found, a
        // missing folder on the way gives Invalid filename.
        QTest::newRow("missing file") << ENOENT << false << "File not found";
        QTest::newRow("missing folder") << ENOENT << true << "Invalid filename";
        QTest::newRow("a file where a folder should be") << ENOTDIR << false << "Invalid filename";
        QTest::newRow("name too long") << ENAMETOOLONG << false << "Invalid filename";
        QTest::newRow("no permission") << EACCES << false << "File access denied";
        QTest::newRow("not permitted") << EPERM << false << "File access denied";
        QTest::newRow("read-only medium") << EROFS << false << "File access denied";
        QTest::newRow("a folder") << EISDIR << false << "File access denied";
        QTest::newRow("process out of descriptors") << EMFILE << false << "Too many open files";
        QTest::newRow("system out of descriptors") << ENFILE << false << "Too many open files";
        QTest::newRow("disk full") << ENOSPC << false << "Disk full";
        QTest::newRow("quota") << EDQUOT << false << "Disk full";
        // ENXIO is what opening a socket or a device with nothing behind it gives; it is shown to
        // the user like a refused access.
        QTest::newRow("a socket, a device with nothing behind it") << ENXIO << false << "File access denied";
        // Errors with no message of their own fall back to I/O error and the error number, so EIO
        // gives 5 and EBADF 9.
        QTest::newRow("device error") << EIO << false << "I/O error 5";
        QTest::newRow("bad descriptor") << EBADF << false << "I/O error 9";
    }

    void systemErrorsBecomeTheUsersMessages()
    {
        QFETCH(int, errorNumber);
        QFETCH(bool, folderMissing);
        QFETCH(QString, message);
        QCOMPARE(fileErrorMessage(errorNumber, folderMissing ? MissingEntry::Folder : MissingEntry::File), message);
    }

    // The rows cover the boundary of exactly 400 bytes and files one byte and far longer than
    // that.
    void readsTheFirst400Bytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("exactly 400") << 400;
        QTest::newRow("401: the rest is ignored") << 401;
        QTest::newRow("far longer") << 5000;
    }

    void readsTheFirst400Bytes()
    {
        QFETCH(int, size);
        const QByteArray bytes = patternBytes(size, 7);
        writeFile(path("item.mgi"), bytes);
        // The rows show that bytes past the 400th leave the loaded record as readItemFile gives it
        // for the same bytes through recordOf.
        QCOMPARE(readItemFile(path("item.mgi")), recordOf(bytes));
    }

    void opensForReadingOnly()
    {
        // A read-only file or medium must load; as root a mode alone cannot
        // show it, so the way the file is opened is checked.
        writeFile(path("item.mgi"), QByteArray(400, 'x'));
        // With every write bit cleared, an open that asks for writing fails for a user who is not
        // root; the flag check below covers a run as root.
        QVERIFY(QFile::setPermissions(path("item.mgi"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        FaultyFileSystem calls;
        QCOMPARE(readItemFile(path("item.mgi"), calls), recordOf(QByteArray(400, 'x')));
        QCOMPARE(calls.opened().size(), 1);
        // O_ACCMODE masks out the access bits, so flags added beside O_RDONLY, such as O_NONBLOCK
        // or O_CLOEXEC, do not change the result.
        QCOMPARE(calls.opened().first().flags & O_ACCMODE, O_RDONLY);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing.mgi" << QByteArray() << "File not found";
        QTest::newRow("missing folder") << "no folder/item.mgi" << QByteArray() << "Invalid filename";
        // plain is an ordinary file made by readFailures, so a path through it fails with ENOTDIR
        // and maps to Invalid filename.
        QTest::newRow("a file as a folder") << "plain/item.mgi" << QByteArray() << "Invalid filename";
        // QByteArray("") is empty but not null, so this row writes an empty file, unlike the rows
        // with a null array, which write none.
        QTest::newRow("empty file") << "item.mgi" << QByteArray("") << "Read beyond end of file";
        QTest::newRow("one byte") << "item.mgi" << QByteArray(1, 'a') << "Read beyond end of file";
        // Any file shorter than 400 bytes fails the same way as an empty one; 399 is the last size
        // below the limit.
        QTest::newRow("399 bytes") << "item.mgi" << QByteArray(399, 'a') << "Read beyond end of file";
        // folder is made by readFailures; opening a folder to read the record is refused like
        // EISDIR.
        QTest::newRow("a folder") << "folder" << QByteArray() << "File access denied";
    }

    void readFailures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeFile(path("plain"), "x");
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
        // isNull rather than isEmpty, so the empty-file row still gets its file.
        if (!bytes.isNull())
            writeFile(path(name), bytes);
        QCOMPARE(messageOf([&] { readItemFile(path(name)); }), message);
    }

    void injectedReadFailures_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message");
        QTest::newRow("open: no permission") << Call::OpenExisting << EACCES << "File access denied";
        QTest::newRow("open: read-only medium") << Call::OpenExisting << EROFS << "File access denied";
        QTest::newRow("open: too many files") << Call::OpenExisting << EMFILE << "Too many open files";
        // The fcntl call comes after the open, so its failure also has to close the descriptor the
        // open returned; the count check in injectedReadFailures covers that.
        QTest::newRow("open: making the reads wait fails") << Call::Fcntl << EIO << "I/O error 5";
        QTest::newRow("read: device error") << Call::Read << EIO << "I/O error 5";
        // Even the close of a record that was read in full reports its error instead of returning
        // the record.
        QTest::newRow("close: device error") << Call::Close << EIO << "I/O error 5";
    }

    void injectedReadFailures()
    {
        QFETCH(Call, call);
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        writeFile(path("item.mgi"), QByteArray(400, 'a'));
        // Taken before FaultyFileSystem exists, so a descriptor that a failing step leaves open
        // raises the count compared at the end.
        const qsizetype descriptors = openDescriptors();
        FaultyFileSystem calls;
        calls.failCall(call, errorNumber);
        QCOMPARE(messageOf([&] { readItemFile(path("item.mgi"), calls); }), message);
        QCOMPARE(openDescriptors(), descriptors);
    }

    // None of these may hold the caller: a pipe is opened without waiting
    // for a writer, and its reads then wait only for a writer that is there.
    void specialFilesLoadWithoutWaiting_data()
    {
        QTest::addColumn<SpecialFile>("kind");
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QString>("message");
        // A pipe with no writer reads as end of file at once, so the load fails like an empty file
        // instead of waiting.
        QTest::newRow("pipe without a writer")
            << SpecialFile::PipeWithoutWriter << QByteArray() << "Read beyond end of file";
        QTest::newRow("pipe with 400 bytes waiting")
            << SpecialFile::PipeWithBytes << patternBytes(400, 17) << QString();
        QTest::newRow("pipe whose writer sends the bytes a moment later")
            << SpecialFile::PipeWithBytesLater << patternBytes(400, 18) << QString();
        // A socket cannot be opened as a file and is refused, matching the ENXIO message row.
        QTest::newRow("UNIX socket") << SpecialFile::Socket << QByteArray() << "File access denied";
        // The read stops after 400 bytes, so a device that never ends loads a record of zero
        // bytes.
        QTest::newRow("device that never ends") << SpecialFile::EndlessDevice << QByteArray(400, '\0') << QString();
    }

    void specialFilesLoadWithoutWaiting()
    {
        QFETCH(SpecialFile, kind);
        QFETCH(QByteArray, loaded);
        QFETCH(QString, message);
        const QString name = path("special.mgi");
        // The returned writer is kept for the whole test, so the pipe rows have their writer while
        // the load runs.
        const std::unique_ptr<PipeWriter> writer = makeSpecialFile(kind, name, loaded);
        // The watchdog ends a hang; the 2000 ms bound below is the check that the load did not
        // wait.
        const HangWatchdog watchdog(20);
        QElapsedTimer clock;
        clock.start();
        ItemRecord record{};
        QCOMPARE(messageOf([&] { record = readItemFile(name); }), message);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        // A failing row has no record to compare.
        if (message.isEmpty())
            QCOMPARE(record, recordOf(loaded));
    }

    // The JSON form of mgi is read this way: to its end however many reads
    // that takes, or to its first zero byte, which no text holds.
    void wholeFilesAreReadToTheirEnd_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("read");
        // 200001 bytes is more than one read, as the row name says; every zero byte is replaced by
        // x, so in the third row the only zero is the one put between the two halves and reading
        // stops there, returning the first half.
        const QByteArray long_ = patternBytes(200'001, 23).replace('\0', 'x');
        // An empty file reads as an empty array, not as a failure.
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("longer than one read") << long_ << long_;
        QTest::newRow("a zero byte far in") << (long_ + '\0' + long_) << long_;
    }

    void wholeFilesAreReadToTheirEnd()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, read);
        writeFile(path("form.json"), contents);
        QCOMPARE(readWholeFile(path("form.json")), read);
    }

    void aDeviceThatNeverEndsIsReadAtOnce()
    {
        // Made as the endless device above, whose bytes load as zeros.
        makeEndlessDevice(path("form.json"));
        const HangWatchdog watchdog(20);
        // Reading stops at the first zero byte, so this returns an empty array at once instead of
        // reading for ever.
        QCOMPARE(readWholeFile(path("form.json")), QByteArray());
    }

    void readRetriesAfterAnInterruption()
    {
        writeFile(path("item.mgi"), patternBytes(400, 3));
        FaultyFileSystem calls;
        // Only the first read fails with EINTR; the load must call read again and return the full
        // record rather than an error.
        calls.failCall(Call::Read, EINTR);
        QCOMPARE(readItemFile(path("item.mgi"), calls), recordOf(patternBytes(400, 3)));
    }

    void writesTheLow8BitsOfEveryEntry()
    {
        // Value-initialised, so every entry that is not set here is 0 and writes a zero byte.
        ItemRecord record{};
        // Only the low 8 bits are written: 300 is 256 + 44 so gives 44, -1 gives 255, -256 gives
        // 0, 255 stays 255, and 0x12345678 gives 0x78.
        record[0] = 300;
        record[1] = -1;
        record[2] = -256;
        record[3] = 255;
        record[399] = 0x12345678;
        writeItemFile(path("new.mgi"), record);
        QByteArray expected(400, '\0');
        expected[0] = char(44);
        expected[1] = char(255);
        expected[2] = char(0);
        expected[3] = char(255);
        expected[399] = char(0x78);
        QCOMPARE(contentsOf(path("new.mgi")), expected);
    }

    void replacesALongerFileWithExactly400Bytes()
    {
        // 1000 bytes, so a save that only overwrote the first 400 would leave 600 old bytes
        // behind.
        writeFile(path("item.mgi"), patternBytes(1000, 1));
        const ItemRecord record = recordOf(patternBytes(400, 2));
        writeItemFile(path("item.mgi"), record);
        QCOMPARE(contentsOf(path("item.mgi")), patternBytes(400, 2));
        // Only item.mgi remains: the new file took the old name and no temporary file stays beside
        // it.
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
    }

    void keepsTheReplacedFilesPermissions()
    {
        writeFile(path("item.mgi"), QByteArray(400, 'a'));
        // 0640 differs from what a new file gets under the usual mask, so only a save that carries
        // the old mode over passes.
        QVERIFY(::chmod(QFile::encodeName(path("item.mgi")).constData(), 0640) == 0);
        writeItemFile(path("item.mgi"), ItemRecord{});
        // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits stat
        // adds.
        QCOMPARE(modeOf(path("item.mgi")) & 07777, mode_t(0640));
        QCOMPARE(contentsOf(path("item.mgi")), QByteArray(400, '\0'));
    }

    void aNewFileGetsTheUsualPermissions()
    {
        // umask 022 is set so the expected 0644 does not depend on the runner's own mask; the old
        // mask is put back right after.
        const mode_t mask = ::umask(022);
        writeItemFile(path("new.mgi"), ItemRecord{});
        ::umask(mask);
        QCOMPARE(modeOf(path("new.mgi")) & 07777, mode_t(0644));
    }

    void savesThroughALinkToTheFileItNames()
    {
        writeFile(path("real.mgi"), QByteArray(400, 'a'));
        QVERIFY(QFile::link(path("real.mgi"), path("link.mgi")));
        writeItemFile(path("link.mgi"), recordOf(QByteArray(400, 'b')));
        // The link is still a link, so the save replaced the file it points to and not the link
        // itself.
        QVERIFY(QFileInfo(path("link.mgi")).isSymLink());
        QCOMPARE(contentsOf(path("real.mgi")), QByteArray(400, 'b'));
        // No copy of the target was made beside the link and no temporary file stays.
        QCOMPARE(entriesOf(m_dir->path()), (QStringList{"link.mgi", "real.mgi"}));
    }

    void aPipeIsWrittenAndNotReplaced()
    {
        const QByteArray fifo = QFile::encodeName(path("pipe.mgi"));
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
        // The reader is there before the save; 400 bytes fit in the pipe.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        writeItemFile(path("pipe.mgi"), recordOf(patternBytes(400, 9)));
        // One byte more than expected is asked for, so a save that sent more than 400 bytes would
        // show in the comparison.
        QByteArray received(401, '\0');
        const ssize_t got = ::read(reader, received.data(), received.size());
        ::close(reader);
        QCOMPARE(received.left(int(got)), patternBytes(400, 9));
        // The pipe is still a FIFO: the save wrote into it instead of putting a regular file in
        // its place.
        QVERIFY(S_ISFIFO(modeOf(path("pipe.mgi"))));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"pipe.mgi"});
    }

    // A plain open for writing would wait for a reader that never comes.
    void aPipeThatNoProgramReadsIsRefusedAtOnce()
    {
        makePipe(path("pipe.mgi"));
        const qsizetype descriptors = openDescriptors();
        // The watchdog ends a hang; the 2000 ms bound below shows the save was refused without
        // waiting for a reader.
        const HangWatchdog watchdog(20);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(messageOf([&] { writeItemFile(path("pipe.mgi"), recordOf(patternBytes(400, 10))); }),
                 QStringLiteral("File access denied"));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QVERIFY(S_ISFIFO(modeOf(path("pipe.mgi"))));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"pipe.mgi"});
        // The refused open left no descriptor behind.
        QCOMPARE(openDescriptors(), descriptors);
    }

    void writeFailuresLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The folder in the path does not exist, so nothing may be created on the way.
        QTest::newRow("missing folder") << "no folder/item.mgi"
                                        << "Invalid filename";
        QTest::newRow("a file as a folder") << "plain/item.mgi"
                                            << "Invalid filename";
        // A folder as the target is refused like EISDIR, and it must not be replaced or filled.
        QTest::newRow("a folder") << "folder"
                                  << "File access denied";
    }

    void writeFailuresLeaveNothingBehind()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        writeFile(path("plain"), "x");
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
        QCOMPARE(messageOf([&] { writeItemFile(path(name), ItemRecord{}); }), message);
        // Only the two entries writeFailuresLeaveNothingBehind made remain, and folder stays
        // empty, so no new file was left in either place.
        QCOMPARE(entriesOf(m_dir->path()), (QStringList{"folder", "plain"}));
        QVERIFY(entriesOf(path("folder")).isEmpty());
        QCOMPARE(contentsOf(path("plain")), QByteArray("x"));
    }

    // Every way the new file can fail before it takes the old one's place:
    // the old file must come through whole, and no half-written file may
    // stay beside it.
    void failedReplacementKeepsTheOldFile_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<int>("writtenBytesLimit");
        QTest::addColumn<QString>("message");
        // With error number 0 no call is failed; the cap of 123 bytes alone makes the writes run
        // out, and that is reported as a full disk.
        QTest::newRow("disk full after 123 bytes") << Call::Write << 0 << 123 << "Disk full";
        // The first write takes 123 bytes, the one for the rest fails.
        QTest::newRow("device error after 123 bytes") << Call::Write << EIO << 123 << "I/O error 5";
        // A cap of 0 takes no byte at all, which is also a full disk.
        QTest::newRow("disk full at once") << Call::Write << 0 << 0 << "Disk full";
        // A limit of -1 means no cap: the first write fails outright.
        QTest::newRow("write: device error") << Call::Write << EIO << -1 << "I/O error 5";
        QTest::newRow("write: quota") << Call::Write << EDQUOT << -1 << "Disk full";
        // The new file's sync fails, so it never takes the name.
        QTest::newRow("flush: device error") << Call::Fsync << EIO << -1 << "I/O error 5";
        QTest::newRow("flush: disk full") << Call::Fsync << ENOSPC << -1 << "Disk full";
        QTest::newRow("close: device error") << Call::Close << EIO << -1 << "I/O error 5";
        QTest::newRow("rename refused") << Call::Rename << EACCES << -1 << "File access denied";
        // The target's name cannot be resolved, so the save stops before any new file exists.
        QTest::newRow("resolving the name fails") << Call::Realpath << EIO << -1 << "I/O error 5";
        QTest::newRow("create: too many files") << Call::Create << EMFILE << -1 << "Too many open files";
        QTest::newRow("create: disk full") << Call::Create << ENOSPC << -1 << "Disk full";
        // CanWrite is the check that the target may be written; it refuses a write-protected file,
        // and a file on a read-only medium, before a new file is made.
        QTest::newRow("write-protected target") << Call::CanWrite << EACCES << -1 << "File access denied";
        QTest::newRow("target on a read-only medium") << Call::CanWrite << EROFS << -1 << "File access denied";
    }

    void failedReplacementKeepsTheOldFile()
    {
        QFETCH(Call, call);
        QFETCH(int, errorNumber);
        QFETCH(int, writtenBytesLimit);
        QFETCH(QString, message);
        const QByteArray old = patternBytes(400, 11);
        writeFile(path("item.mgi"), old);
        FaultyFileSystem calls;
        // Negative limits leave writes uncapped.
        if (writtenBytesLimit >= 0)
            calls.limitWrittenBytes(writtenBytesLimit);
        // When some bytes get through, the error goes on the second call, the first having taken
        // the capped 123 bytes; otherwise on the first.
        if (errorNumber)
            calls.failCall(call, errorNumber, writtenBytesLimit > 0 ? 2 : 1);
        // The new record differs from the old one, so the check below shows which of the two is in
        // the file.
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 12)), calls); }), message);
        QCOMPARE(contentsOf(path("item.mgi")), old);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
    }

    // A long file (a table of many records) is written in pieces: it takes
    // the old one's place whole at its commit, or not at all.
    void aFileWrittenInPiecesReplacesOnlyWhenCommitted_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<int>("failingWrite");
        QTest::newRow("committed") << true << 0;
        QTest::newRow("given up before its commit") << false << 0;
        QTest::newRow("its second piece fails") << true << 2;
    }

    void aFileWrittenInPiecesReplacesOnlyWhenCommitted()
    {
        QFETCH(bool, commit);
        QFETCH(int, failingWrite);
        const QByteArray old = patternBytes(400, 21);
        writeFile(path("table.csv"), old);
        // Three pieces of 70000, 1 and 5000 bytes, so the result shows that every piece was
        // appended in order.
        const QList<QByteArray> pieces{patternBytes(70000, 22), patternBytes(1, 23), patternBytes(5000, 24)};
        FaultyFileSystem calls;
        if (failingWrite)
            calls.failCall(Call::Write, EIO, failingWrite);
        QString message;
        try {
            // Leaving this scope without commit, or by the thrown error, must discard the new
            // file: the checks below find the old contents and one entry.
            ReplacingFile file(path("table.csv"), calls);
            for (const QByteArray &piece : pieces)
                file.write(piece);
            if (commit)
                file.commit();
        } catch (const EditorError &error) {
            message = error.message();
        }
        // The target is replaced only when commit was reached and no write failed.
        const bool replaced = commit && !failingWrite;
        QCOMPARE(message, failingWrite ? QStringLiteral("I/O error 5") : QString());
        QCOMPARE(contentsOf(path("table.csv")), replaced ? pieces.join() : old);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"table.csv"});
        // Each created file is closed once, whether it was committed or given up, and one more
        // close comes only when the replacement went ahead.
        QCOMPARE(calls.callCount(Call::Close), calls.callCount(Call::Create) + (replaced ? 1 : 0));
    }

    // The new file's bytes are on the disk before it takes the name, and the
    // folder that holds the name is on the disk before the save is done; the
    // folder's lock is held from before the first look at the target to the
    // end. A failure of each step before the rename keeps the old file
    // (above); one after it is reported with the new file in place (below).
    void saveCallsComeInTheirOrder_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<bool>("nameWithoutFolder");
        QTest::addColumn<QList<Call>>("order");
        // The target's name is resolved, its folder opened, checked with fstat and locked, and
        // only then resolved again and looked at with stat, so the second look sees the folder as
        // it is under the lock.
        const QList<Call> locked{Call::Realpath, Call::OpenExisting, Call::Fstat,
                                 Call::Flock,    Call::Realpath,     Call::Stat};
        // The new file is created, written, synced and closed, renamed over the name, and then the
        // folder is synced and closed; Fsync thus comes twice, and other tests use the second one
        // as the folder's sync.
        const QList<Call> newFile{Call::Create, Call::Write, Call::Fsync, Call::Close,
                                  Call::Rename, Call::Fsync, Call::Close};
        // CanWrite comes only when a target already exists, which is why the new-file rows lack
        // it.
        QTest::newRow("replacing a file") << true << false << locked + QList<Call>{Call::CanWrite} + newFile;
        QTest::newRow("a new file") << false << false << locked + newFile;
        QTest::newRow("a new file named without its folder") << false << true << locked + newFile;
    }

    void saveCallsComeInTheirOrder()
    {
        QFETCH(bool, replacing);
        QFETCH(bool, nameWithoutFolder);
        QFETCH(QList<Call>, order);
        // A bare name is resolved against the working folder, so for the third row the expected
        // folder is this temporary working folder.
        const TempWorkingDir workingDir;
        const QString folder = nameWithoutFolder ? workingDir.path() : m_dir->path();
        const QString name = QDir(folder).filePath("item.mgi");
        if (replacing)
            writeFile(name, patternBytes(400, 19));
        FaultyFileSystem calls;
        writeItemFile(nameWithoutFolder ? QStringLiteral("item.mgi") : name, recordOf(patternBytes(400, 20)), calls);
        QCOMPARE(calls.callOrder(), order);
        QCOMPARE(contentsOf(name), patternBytes(400, 20));
        // The folder is locked and synced through the one descriptor.
        const FaultyFileSystem::Opened &locked = calls.opened().first();
        // Canonical paths are compared, so links within the temporary folder's path make no
        // difference.
        QCOMPARE(QFileInfo(QFile::decodeName(locked.path)).canonicalFilePath(), QDir(folder).canonicalPath());
        // The folder is opened read-only with O_DIRECTORY; that one descriptor is also the one the
        // folder sync uses.
        QCOMPARE(locked.flags & (O_ACCMODE | O_DIRECTORY), O_RDONLY | O_DIRECTORY);
    }

    // The new file has its name by then; the save still says it did not
    // complete, and no descriptor stays open.
    void aFailedFolderSyncIsReported_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder sync: device error") << Call::Fsync << EIO << "I/O error 5";
        QTest::newRow("folder sync: disk full") << Call::Fsync << ENOSPC << "Disk full";
        // EINVAL from a folder sync means the file system cannot sync folders; it is not reported
        // and the save counts as complete.
        QTest::newRow("a file system without folder sync") << Call::Fsync << EINVAL << QString();
    }

    void aFailedFolderSyncIsReported()
    {
        QFETCH(Call, call);
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        writeFile(path("item.mgi"), patternBytes(400, 21));
        const qsizetype descriptors = openDescriptors();
        FaultyFileSystem calls;
        // The folder's sync follows the new file's.
        calls.failCall(call, errorNumber, 2);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 22)), calls); }), message);
        // The new record is in place even when the save reports an error, since the rename came
        // first.
        QCOMPARE(contentsOf(path("item.mgi")), patternBytes(400, 22));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
        // The folder's descriptor is closed even when its sync fails.
        QCOMPARE(openDescriptors(), descriptors);
    }

    void aFailedNewFileLeavesNoFile_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message");
        // There is no target here, so a refused create cannot fall back to writing a file in place
        // and the save fails.
        QTest::newRow("folder takes no new file") << Call::Create << EACCES << "File access denied";
        QTest::newRow("disk full") << Call::Write << ENOSPC << "Disk full";
        QTest::newRow("flush fails") << Call::Fsync << EIO << "I/O error 5";
    }

    void aFailedNewFileLeavesNoFile()
    {
        QFETCH(Call, call);
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        FaultyFileSystem calls;
        calls.failCall(call, errorNumber);
        QCOMPARE(messageOf([&] { writeItemFile(path("new.mgi"), ItemRecord{}, calls); }), message);
        // No target existed, so a failing new file leaves the folder empty: the half-written file
        // is removed.
        QVERIFY(entriesOf(m_dir->path()).isEmpty());
    }

    // A write that takes no byte and gives no reason must not be taken for
    // progress, nor loop for ever.
    void aWriteThatTakesNothingIsAFullDisk()
    {
        const QByteArray old = patternBytes(400, 13);
        writeFile(path("item.mgi"), old);
        FaultyFileSystem calls;
        // The first 250 bytes are taken, then writes return 0 without an error; the save must stop
        // with Disk full instead of retrying for ever.
        calls.limitWrittenBytes(250, FaultyFileSystem::FullDisk::TakesNothing);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 14)), calls); }),
                 QStringLiteral("Disk full"));
        QCOMPARE(contentsOf(path("item.mgi")), old);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
    }

    // The new file's name is the process's and a count; one that is taken
    // and cannot be removed is tried again under another, but not for ever.
    void aTakenNameForTheNewFileIsTriedAgain_data()
    {
        QTest::addColumn<int>("takenNames");
        QTest::addColumn<QString>("message");
        QTest::newRow("three names taken") << 3 << QString();
        QTest::newRow("every name taken") << 100 << "I/O error 17";
    }

    void aTakenNameForTheNewFileIsTriedAgain()
    {
        QFETCH(int, takenNames);
        QFETCH(QString, message);
        const QByteArray old = patternBytes(400, 15);
        writeFile(path("item.mgi"), old);
        FaultyFileSystem calls;
        // Create fails with EEXIST on takenNames uses in a row, starting with the first; with 3
        // the fourth name is free and the save succeeds.
        calls.failCall(Call::Create, EEXIST, 1, takenNames);
        const QByteArray saved = patternBytes(400, 16);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), recordOf(saved), calls); }), message);
        QCOMPARE(contentsOf(path("item.mgi")), message.isEmpty() ? saved : old);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
        // Three taken names give 4 creates; when all fail, the save gives up after exactly 100
        // tries and reports EEXIST as I/O error 17, keeping the old file.
        QCOMPARE(calls.callCount(Call::Create), message.isEmpty() ? takenNames + 1 : takenNames);
    }

    void aFolderThatTakesNoNewFileGetsTheTargetOverwritten_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("access denied") << EACCES;
        QTest::newRow("operation not permitted") << EPERM;
    }

    void aFolderThatTakesNoNewFileGetsTheTargetOverwritten()
    {
        QFETCH(int, errorNumber);
        // 700 bytes, so the check below shows the in-place write also cut the file down to 400.
        writeFile(path("item.mgi"), patternBytes(700, 4));
        FaultyFileSystem calls;
        // A refused create of the new file makes the save write into the existing target instead.
        calls.failCall(Call::Create, errorNumber);
        writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 5)), calls);
        QCOMPARE(contentsOf(path("item.mgi")), patternBytes(400, 5));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
        // Written where it is: opened without creating, and cut to 400 bytes.
        const auto &last = calls.opened().last();
        // The file is opened by its resolved name, the last open made.
        QCOMPARE(last.path, QFile::encodeName(QFileInfo(path("item.mgi")).canonicalFilePath()));
        // O_TRUNC cuts the old 700 bytes down, and without O_CREAT no file can be made should the
        // target vanish meanwhile.
        QVERIFY(last.flags & O_TRUNC);
        QVERIFY(!(last.flags & O_CREAT));
        // One sync only: the file's own; with no rename the folder is not synced.
        QCOMPARE(calls.callCount(Call::Fsync), 1);
    }

    void aFailedFlushInPlaceIsReported()
    {
        writeFile(path("item.mgi"), QByteArray(400, 'a'));
        FaultyFileSystem calls;
        calls.failCall(Call::Create, EACCES);
        // With no new file made, the first sync is the in-place file's own, and its failure is
        // reported.
        calls.failCall(Call::Fsync, EIO);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), ItemRecord{}, calls); }),
                 QStringLiteral("I/O error 5"));
    }

    void writeRetriesAfterAnInterruption()
    {
        FaultyFileSystem calls;
        // Only the first write fails with EINTR; the save must write again and produce the full
        // file.
        calls.failCall(Call::Write, EINTR);
        writeItemFile(path("new.mgi"), recordOf(patternBytes(400, 6)), calls);
        QCOMPARE(contentsOf(path("new.mgi")), patternBytes(400, 6));
    }

    // A lock the folder cannot have is no reason to refuse a save where the
    // file system offers none; any other failure of it is, before a file is
    // touched.
    void theFoldersLockFailing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message");
        // The folder's open fails, so the save stops before a file is touched.
        QTest::newRow("the folder cannot be opened") << Call::OpenExisting << EACCES << "File access denied";
        QTest::newRow("its status cannot be read") << Call::Fstat << EIO << "I/O error 5";
        QTest::newRow("the lock fails") << Call::Flock << EIO << "I/O error 5";
        // ENOLCK means the file system offers no locks; the save goes on without one.
        QTest::newRow("a file system without locks") << Call::Flock << ENOLCK << QString();
        // One EINTR is retried, so the lock is taken at the next try and the save succeeds.
        QTest::newRow("interrupted once") << Call::Flock << EINTR << QString();
    }

    void theFoldersLockFailing()
    {
        QFETCH(Call, call);
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        writeFile(path("item.mgi"), patternBytes(400, 30));
        // Taken before FaultyFileSystem exists, so a folder descriptor left open by a failed lock
        // raises the count compared at the end.
        const qsizetype descriptors = openDescriptors();
        FaultyFileSystem calls;
        calls.failCall(call, errorNumber);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 31)), calls); }), message);
        // The new record is there only when no message came; otherwise the old one, so a failed
        // lock stopped the save before any file changed.
        QCOMPARE(contentsOf(path("item.mgi")), patternBytes(400, message.isEmpty() ? 31 : 30));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
        QCOMPARE(openDescriptors(), descriptors);
    }

    // Another program's lock is waited for, a bounded time: then the save
    // gives up, saying that the folder is busy. Within the
    // process a held lock is taken again at once.
    void aLockHeldElsewhereIsWaitedForABoundedTime()
    {
        writeFile(path("item.mgi"), patternBytes(400, 32));
        FaultyFileSystem calls;
        // The lock reports EWOULDBLOCK on each of up to a million tries, so to the save the lock
        // stays held elsewhere throughout.
        calls.failCall(Call::Flock, EWOULDBLOCK, 1, 1000000);
        QElapsedTimer clock;
        clock.start();
        try {
            writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 33)), calls);
            QFAIL("the save did not give up");
        } catch (const FolderBusyError &error) {
            QCOMPARE(error.message(), QFile::decodeName(error.folder())
                                          + QStringLiteral(" is busy: another program is writing records there"));
            QCOMPARE(QFileInfo(QFile::decodeName(error.folder())).canonicalFilePath(),
                     QDir(m_dir->path()).canonicalPath());
        }
        // The save waited at least 4900 ms and gave up before 10000 ms, leaving the old record.
        QVERIFY2(clock.elapsed() >= 4900 && clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(contentsOf(path("item.mgi")), patternBytes(400, 32));

        // This process holds the folder's lock; a save from the same process must still get
        // through.
        const FolderLock held(QFile::encodeName(m_dir->path()));
        clock.restart();
        writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 34)));
        // Not after the wait for another program's lock.
        QVERIFY(clock.elapsed() < 4000);
        QCOMPARE(contentsOf(path("item.mgi")), patternBytes(400, 34));
    }

    // Files replaced together: a failure of any new file's step takes that
    // one away; until the renames nothing of the folder has changed, and
    // the files given up are removed.
    void aTransactionsNewFilesFailing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("message");
        QTest::newRow("the second create") << Call::Create << 2 << "File access denied";
        QTest::newRow("the third write") << Call::Write << 3 << "Disk full";
        QTest::newRow("the second sync") << Call::Fsync << 2 << "I/O error 5";
        QTest::newRow("the first close") << Call::Close << 1 << "I/O error 5";
    }

    void aTransactionsNewFilesFailing()
    {
        QFETCH(Call, call);
        QFETCH(int, nth);
        QFETCH(QString, message);
        const QByteArray folder = QFile::encodeName(QDir(m_dir->path()).canonicalPath());
        for (int i = 0; i < 3; ++i)
            writeFile(path(QStringLiteral("r%1.mgi").arg(i)), patternBytes(400, quint32(40 + i)));
        FaultyFileSystem calls;
        // The error is chosen per call so it gives the row's message: ENOSPC for a write, EACCES
        // for a create, EIO otherwise.
        calls.failCall(call, call == Call::Write ? ENOSPC : call == Call::Create ? EACCES : EIO, nth);
        QString failure;
        {
            // The transaction's new files are removed when it goes out of scope without its
            // renames.
            FileTransaction files(calls);
            try {
                for (int i = 0; i < 3; ++i) {
                    struct stat info;
                    const QByteArray target = folder + "/r" + QByteArray::number(i) + ".mgi";
                    QCOMPARE(::stat(target.constData(), &info), 0);
                    // The target's stat is passed with its name, standing for the file the new one
                    // is to replace.
                    files.write(target, patternBytes(400, quint32(50 + i)), &info);
                }
            } catch (const EditorError &error) {
                failure = error.message();
            }
            // The files before the failing one stay in the transaction: for each row it holds nth
            // - 1, so a failing third write leaves two new files and a failing first close none.
            QCOMPARE(files.size(), qsizetype(nth - 1));
            // Until the scope ends the folder holds the three old files plus those new files.
            QCOMPARE(entriesOf(m_dir->path()).size(), 3 + nth - 1);
        }
        QCOMPARE(failure, message);
        // After the transaction ends, its new files are gone and the old files are as they were.
        QCOMPARE(entriesOf(m_dir->path()), (QStringList{"r0.mgi", "r1.mgi", "r2.mgi"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(contentsOf(path(QStringLiteral("r%1.mgi").arg(i))), patternBytes(400, quint32(40 + i)));
    }

    // A rename refused part-way leaves the files before it replaced and the
    // rest as they were; a new target that appeared meanwhile is not replaced.
    void aTransactionsRenamesFailing_data()
    {
        QTest::addColumn<bool>("madeMeanwhile");
        QTest::newRow("the second rename is refused") << false;
        QTest::newRow("a new file's name taken meanwhile") << true;
    }

    void aTransactionsRenamesFailing()
    {
        QFETCH(bool, madeMeanwhile);
        const QByteArray folder = QFile::encodeName(QDir(m_dir->path()).canonicalPath());
        writeFile(path("r0.mgi"), patternBytes(400, 60));
        writeFile(path("r1.mgi"), patternBytes(400, 61));
        FaultyFileSystem calls;
        FileTransaction files(calls);
        struct stat info;
        QCOMPARE(::stat((folder + "/r0.mgi").constData(), &info), 0);
        files.write(folder + "/r0.mgi", patternBytes(400, 70), &info);
        if (madeMeanwhile) {
            // No stat is passed, as no target existed; a file is then made under that name, so the
            // folder changes between the write and the rename.
            files.write(folder + "/new.mgi", patternBytes(400, 71), nullptr);
            writeFile(path("new.mgi"), patternBytes(400, 72));
        } else {
            QCOMPARE(::stat((folder + "/r1.mgi").constData(), &info), 0);
            files.write(folder + "/r1.mgi", patternBytes(400, 71), &info);
            // The second rename, the one for r1, is refused.
            calls.failCall(Call::Rename, EPERM, 2);
        }
        // The first rename, for r0, succeeds in both rows.
        files.renameNext(true);
        // In the new-file row the flag is false and the name now taken makes the rename fail with
        // EEXIST, shown as I/O error 17; otherwise the refused rename gives File access denied.
        QCOMPARE(messageOf([&] { files.renameNext(!madeMeanwhile); }),
                 madeMeanwhile ? "I/O error 17" : "File access denied");
        // One rename went through before the failure.
        QCOMPARE(files.renamed(), qsizetype(1));
        // Removes the new file that was never renamed, leaving only the target files.
        files.removeNewFiles();
        QCOMPARE(contentsOf(path("r0.mgi")), patternBytes(400, 70));
        // r0 has the new record, while r1 or the file made meanwhile keeps what it had.
        QCOMPARE(contentsOf(path(madeMeanwhile ? "new.mgi" : "r1.mgi")), patternBytes(400, madeMeanwhile ? 72 : 61));
        QCOMPARE(entriesOf(m_dir->path()).size(), madeMeanwhile ? 3 : 2);
    }

    // New files a killed process left are removed; those of a process that
    // runs, and anything else, are not.
    void leftoversOfEndedProcessesAreRemoved()
    {
        // The child ends at once and waitpid reaps it, so its process id names a process that has
        // ended.
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        QVERIFY(ended > 0);
        QCOMPARE(::waitpid(ended, nullptr, 0), ended);
        const QString endedName = QStringLiteral(".mgi-new-%1-0").arg(ended);
        // Kept: process 1 is always running, this process runs, x is no process id, and a.mgi is
        // no new file's name.
        const QStringList kept{".mgi-new-1-0", QStringLiteral(".mgi-new-%1-3").arg(::getpid()), ".mgi-new-x-1",
                               "a.mgi"};
        // Both names of the ended process, with counts 0 and 17, are to be removed whatever the
        // count.
        for (const QString &name : kept + QStringList{endedName, QStringLiteral(".mgi-new-%1-17").arg(ended)})
            writeFile(path(name), "x");
        removeLeftovers(QFile::encodeName(m_dir->path()));
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(entriesOf(m_dir->path()), expected);
    }

    // A Save's new file is named by the one scheme, hidden, and the first
    // new file in a folder removes what an ended process left there.
    void aSavesNewFileIsHiddenAndNamedByItsProcess()
    {
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        QVERIFY(ended > 0);
        QCOMPARE(::waitpid(ended, nullptr, 0), ended);
        // A leftover of the ended process, which this save must remove.
        writeFile(path(QStringLiteral(".mgi-new-%1-4").arg(ended)), "left by a kill");
        FaultyFileSystem calls;
        writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 90)), calls);
        QList<QByteArray> created;
        for (const FaultyFileSystem::Opened &opened : calls.opened())
            if (opened.flags & O_CREAT)
                created += opened.path;
        // Exactly one open with O_CREAT: the save made a single new file.
        QCOMPARE(created.size(), 1);
        const QByteArray name = created[0].mid(created[0].lastIndexOf('/') + 1);
        // The name starts with a dot, the pattern and this process's id, and isNewFileName accepts
        // it.
        QVERIFY2(name.startsWith(".mgi-new-" + QByteArray::number(::getpid()) + '-') && isNewFileName(name),
                 name.constData());
        // The leftover is gone and the new file has taken item.mgi, so only that entry remains.
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
    }

    // A signal that asks to end during a Save lets the new file take its
    // name or removes it before the program ends by the signal; one the
    // program was started with ignored (nohup) is not heeded. In a child,
    // as the signal ends the process.
    void aSignalDuringASaveLeavesNoNewFile_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGHUP under nohup") << int(SIGHUP) << true;
    }

    void aSignalDuringASaveLeavesNoNewFile()
    {
        QFETCH(int, signal);
        QFETCH(bool, ignored);
        // The signal comes while the new file is being written.
        class SignalAtWrite : public FileSystemCalls
        {
        public:
            explicit SignalAtWrite(int signal) : m_signal(signal) {}
            ssize_t write(int fd, const void *buffer, size_t size) override
            {
                // std::exchange clears the signal, so it is sent on the first write only.
                if (const int signal = std::exchange(m_signal, 0))
                    ::kill(::getpid(), signal);
                return FileSystemCalls::write(fd, buffer, size);
            }

        private:
            int m_signal;
        };
        writeFile(path("item.mgi"), patternBytes(400, 91));
        // The save runs in a child process, since a signal that is heeded ends it.
        const pid_t child = ::fork();
        if (child == 0) {
            // Set before the save, as nohup would leave it, so the save sees the signal as
            // ignored.
            if (ignored)
                std::signal(signal, SIG_IGN);
            SignalAtWrite calls(signal);
            // Exit code 3 marks a thrown error and 0 a finished save; _exit skips the test
            // framework's exit handlers in the child.
            try {
                writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 92)), calls);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Under an ignored signal the save finishes normally; otherwise the child must end by the
        // very signal it was sent.
        if (ignored)
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
        else
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signal, qPrintable(QString::number(status)));
        // No new file is left beside the record whichever way the child ended.
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
        // Whole, the old record or the new one.
        const QByteArray now = contentsOf(path("item.mgi"));
        QVERIFY(now == patternBytes(400, 91) || now == patternBytes(400, 92));
    }

    // Permissions are only real to a user that is not root: run as root, the
    // test runs itself again as "nobody".
    void permissionsOfAnUnprivilegedUser()
    {
        // Only root can switch to nobody, so only a run as root starts the child.
        if (::geteuid() == 0) {
            // The build tree may lie where nobody can reach it: run a copy.
            QTemporaryDir copyDir;
            // The copy lives in a folder of its own; after the chmod to 0755 nobody can read and
            // run it.
            const QString copy = copyDir.filePath(QStringLiteral("tst_itemfile"));
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            QVERIFY(::chmod(QFile::encodeName(copyDir.path()).constData(), 0755) == 0);
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // The child's temporary folders are then made under /tmp, where nobody can create
            // them.
            environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
            // Leaks are looked for in this run; the copy's files may be unreadable.
            environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            environment.remove(QStringLiteral("LSAN_OPTIONS"));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            // setpriv runs the copy as nobody and nogroup with no extra groups; the function name
            // as argument runs only this test.
            child.start(QStringLiteral("setpriv"), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", copy,
                                                    "permissionsOfAnUnprivilegedUser"});
            QVERIFY2(child.waitForStarted(), "setpriv is part of util-linux and should be there");
            QVERIFY(child.waitForFinished(60000));
            const QByteArray output = child.readAll();
            // A container without the right to change users cannot run it;
            // the injected faults above still cover every failure.
            if (!output.contains("Start testing of ItemFileTest"))
                QSKIP(output.constData());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
            // Three passes are initTestCase, this function and cleanupTestCase, which QtTest
            // counts as well.
            QVERIFY2(output.contains("Totals: 3 passed, 0 failed"), output.constData());
            return;
        }

        const QByteArray old = patternBytes(400, 21);
        writeFile(path("item.mgi"), old);
        // Readable by all but writable by none, so the load succeeds and the save is refused.
        QVERIFY(::chmod(QFile::encodeName(path("item.mgi")).constData(), 0444) == 0);
        QCOMPARE(readItemFile(path("item.mgi")), recordOf(old));
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), ItemRecord{}); }),
                 QStringLiteral("File access denied"));
        QCOMPARE(contentsOf(path("item.mgi")), old);

        writeFile(path("secret.mgi"), old);
        // Mode 0: the owner, here nobody, cannot read it either.
        QVERIFY(::chmod(QFile::encodeName(path("secret.mgi")).constData(), 0) == 0);
        QCOMPARE(messageOf([&] { readItemFile(path("secret.mgi")); }), QStringLiteral("File access denied"));

        // A folder that takes no new file: an existing writable file is
        // overwritten in place, a new one cannot be made.
        QVERIFY(QDir(m_dir->path()).mkdir("locked"));
        const QString inLocked = m_dir->filePath("locked/item.mgi");
        writeFile(inLocked, old);
        const QByteArray locked = QFile::encodeName(m_dir->filePath("locked"));
        // 0555 lets the folder be read and entered but takes no new entries.
        QVERIFY(::chmod(locked.constData(), 0555) == 0);
        // The new file cannot be made, so the save writes into the existing file, which the user
        // may write.
        writeItemFile(inLocked, recordOf(patternBytes(400, 22)));
        QCOMPARE(contentsOf(inLocked), patternBytes(400, 22));
        // With no file to overwrite, the save has nowhere to write and is refused.
        QCOMPARE(messageOf([&] { writeItemFile(m_dir->filePath("locked/new.mgi"), ItemRecord{}); }),
                 QStringLiteral("File access denied"));
        QCOMPARE(entriesOf(m_dir->filePath("locked")), QStringList{"item.mgi"});
        // Write permission is given back so the temporary folder can be removed.
        QVERIFY(::chmod(locked.constData(), 0755) == 0);
    }
};

// Runs the tests with a QCoreApplication and no GUI; applicationFilePath, used for the copy, needs
// one.
QTEST_GUILESS_MAIN(ItemFileTest)
#include "tst_itemfile.moc"
