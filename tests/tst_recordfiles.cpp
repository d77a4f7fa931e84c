// The record files every front end reads and writes: a file read whole to be
// written back, the check at write time that it is still what was read, and
// Save, which makes no such check; and a table's files replaced together.

#include "base/EditorError.h"
#include "io/FileErrors.h"
#include "io/WholeFile.h"
#include "session/ItemSession.h"
#include "session/RecordFiles.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ItemBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>

using Call = FaultyFileSystem::Call;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a second writer does to the file: writes these bytes, or, null,
// removes it.
void changeAsASecondWriter(const QString &path, const QByteArray &bytes)
{
    if (bytes.isNull())
        QVERIFY(QFile::remove(path));
    else
        // As every writer of records does, under the folder's lock.
        writeWholeFile(path, bytes);
}

// The real calls, except that the first time a lock is asked for, a second
// writer gets in first: what it does then lands between the read and the
// moment the lock is held.
class SecondWriterAtTheLock : public FileSystemCalls
{
public:
    explicit SecondWriterAtTheLock(std::function<void()> change) : m_change(std::move(change)) {}

    int flock(int fd, int operation) override
    {
        if ((operation & LOCK_EX) && m_change)
            std::exchange(m_change, nullptr)();
        return FileSystemCalls::flock(fd, operation);
    }

private:
    std::function<void()> m_change;
};

} // namespace

class RecordFilesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    void readsTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        QTest::newRow("a record") << patternBytes(400, 1) << QString();
        QTest::newRow("a longer file keeps its tail") << patternBytes(400, 2) + "tail" << QString();
        QTest::newRow("the longest there is") << patternBytes(RecordFile::longest, 3) << QString();
        QTest::newRow("a byte longer") << patternBytes(RecordFile::longest + 1, 4)
                                       << QStringLiteral("longer than 1048576 bytes: no item record");
        QTest::newRow("a byte short") << patternBytes(399, 5) << readBeyondEndMessage();
    }

    void readsTheWholeFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeFile(path("item.mgi"), bytes);
        std::optional<RecordFile> read;
        QCOMPARE(messageOf([&] { read.emplace(readRecordFile(path("item.mgi"))); }), message);
        if (!message.isEmpty())
            return;
        QCOMPARE(fileBytesOf(read->record()), bytes.first(400));
        QCOMPARE(read->tail().toByteArray(), bytes.mid(400));
        QCOMPARE(read->fingerprint(), RecordFingerprint::of(bytes, LastLink::Followed));
    }

    // What a file must still hold for a write that read it first; a file
    // that was not there must still not be there.
    void whatAFileMustStillHold_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::addColumn<QByteArray>("now"); // null: no file
        QTest::addColumn<bool>("holds");

        const QByteArray read = patternBytes(400, 10);
        QTest::newRow("as it was") << true << read << true;
        QTest::newRow("the same bytes written again") << true << read << true;
        QTest::newRow("another record") << true << patternBytes(400, 11) << false;
        QTest::newRow("one byte changed") << true << with(read, 399, QByteArray(1, char(read[399] ^ 1))) << false;
        QTest::newRow("a tail added") << true << read + 'x' << false;
        QTest::newRow("cut short") << true << read.first(399) << false;
        QTest::newRow("removed") << true << QByteArray() << false;
        QTest::newRow("none, and still none") << false << QByteArray() << true;
        QTest::newRow("none, then one made") << false << read << false;
    }

    void whatAFileMustStillHold()
    {
        QFETCH(bool, existed);
        QFETCH(QByteArray, now);
        QFETCH(bool, holds);
        const QByteArray file = QFile::encodeName(path("item.mgi"));
        RecordFingerprint fingerprint = RecordFingerprint::absent();
        if (existed) {
            writeFile(path("item.mgi"), patternBytes(400, 10));
            fingerprint = readRecordFile(file, LastLink::Refused).fingerprint();
        }
        if (existed && now.isNull())
            QVERIFY(QFile::remove(path("item.mgi")));
        else if (!now.isNull())
            writeFile(path("item.mgi"), now);
        QCOMPARE(holdsAsRead(file, fingerprint), holds);
    }

    // A file that cannot be read again is not taken for the one read.
    void aFileThatCannotBeReadAgainHoldsNothing()
    {
        writeFile(path("item.mgi"), patternBytes(400, 12));
        const RecordFingerprint fingerprint = readRecordFile(path("item.mgi")).fingerprint();
        FaultyFileSystem calls;
        calls.failCall(Call::Read, EIO);
        QVERIFY(!holdsAsRead(QFile::encodeName(path("item.mgi")), fingerprint, calls));
        QVERIFY(holdsAsRead(QFile::encodeName(path("item.mgi")), fingerprint, calls));
    }

    // Nor is a place that cannot be looked at taken to be still empty.
    void aPlaceThatCannotBeLookedAtIsNotTakenForEmpty()
    {
        const QByteArray file = QFile::encodeName(path("item.mgi"));
        FaultyFileSystem calls;
        calls.failCall(Call::Lstat, EACCES);
        QVERIFY(!holdsAsRead(file, RecordFingerprint::absent(), calls));
        QVERIFY(holdsAsRead(file, RecordFingerprint::absent(), calls));
    }

    // A file read without links (apply's, whose paths have none) is no longer
    // the one read once a link takes its name, even to the same bytes; one
    // read through a link is read through it again.
    void aLinkInThePlaceOfAFileReadWithoutLinks()
    {
        const QByteArray bytes = patternBytes(400, 13);
        writeFile(path("item.mgi"), bytes);
        writeFile(path("copy.mgi"), bytes);
        const QByteArray file = QFile::encodeName(path("item.mgi"));
        const RecordFingerprint withoutLinks = readRecordFile(file, LastLink::Refused).fingerprint();
        const RecordFingerprint throughLinks = readRecordFile(file, LastLink::Followed).fingerprint();
        QVERIFY(QFile::remove(path("item.mgi")));
        QVERIFY(QFile::link(path("copy.mgi"), path("item.mgi")));
        QVERIFY(!holdsAsRead(file, withoutLinks));
        QVERIFY(holdsAsRead(file, throughLinks));
        QCOMPARE(messageOf([&] { readRecordFile(file, LastLink::Refused); }), fileErrorMessage(ELOOP));
    }

    // A second writer that gets the folder's lock between the read and the
    // write: a writer that read the file first refuses and writes nothing,
    // unless the file holds what it read; Save, which passes nothing, writes
    // over it as it always has.
    void aSecondWriterBeforeTheLock_data()
    {
        QTest::addColumn<bool>("checked");      // the write passes what it read
        QTest::addColumn<QByteArray>("second"); // null: the file removed
        QTest::addColumn<bool>("written");

        const QByteArray read = patternBytes(400, 20);
        QTest::newRow("checked: another record") << true << patternBytes(400, 21) << false;
        QTest::newRow("checked: a tail added") << true << read + "tail" << false;
        QTest::newRow("checked: removed") << true << QByteArray() << false;
        QTest::newRow("checked: the same bytes written again") << true << read << true;
        QTest::newRow("Save: another record") << false << patternBytes(400, 21) << true;
        QTest::newRow("Save: removed") << false << QByteArray() << true;
    }

    void aSecondWriterBeforeTheLock()
    {
        QFETCH(bool, checked);
        QFETCH(QByteArray, second);
        QFETCH(bool, written);
        const QString file = path("item.mgi");
        writeFile(file, patternBytes(400, 20));
        const QByteArray mine = patternBytes(400, 22);
        SecondWriterAtTheLock calls([&] { changeAsASecondWriter(file, second); });
        QString message;
        if (checked) {
            const RecordFile read = readRecordFile(file, calls);
            message = messageOf([&] { writeItemFile(file, recordOf(mine), read.fingerprint(), calls); });
        } else {
            ItemSession session(calls);
            session.readItem(file);
            message = messageOf([&] { session.writeItem(file); });
        }
        QCOMPARE(message, written ? QString() : changedSinceReadMessage());
        // Save writes back what it loaded.
        const QByteArray expected = written ? (checked ? mine : patternBytes(400, 20)) : second;
        if (expected.isNull()) {
            QCOMPARE(entries(), QStringList());
        } else {
            QCOMPARE(entries(), QStringList{"item.mgi"});
            QCOMPARE(contentsOf(file), expected);
        }
    }

    // What would stop a table's file from being replaced is found before
    // anything is written, and named: flags where the file system has them,
    // another user's file in a sticky folder, a file or folder the user may
    // not change. Each through the seam, as root meets none of them.
    void whatStopsAReplacement_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("where"); // "file", "folder" or none
        QTest::addColumn<QString>("why");

        QTest::newRow("nothing") << "" << true << ""
                                 << "";
        QTest::newRow("nothing, a new file") << "" << false << ""
                                             << "";
        QTest::newRow("immutable") << "immutable" << true << "file"
                                   << "immutable (chattr +i)";
        QTest::newRow("append-only") << "append-only" << true << "file"
                                     << "append-only (chattr +a)";
        QTest::newRow("both flags: the first named") << "both flags" << true << "file"
                                                     << "immutable (chattr +i)";
        QTest::newRow("a folder append-only") << "folder append-only" << true << "folder"
                                              << "append-only (chattr +a)";
        QTest::newRow("a new file in an append-only folder") << "folder append-only" << false << "folder"
                                                             << "append-only (chattr +a)";
        QTest::newRow("another user's file in a sticky folder") << "sticky, another's file" << true << "file"
                                                                << "another user's file in a sticky folder (chmod +t)";
        QTest::newRow("one's own file in a sticky folder") << "sticky, own file" << true << ""
                                                           << "";
        QTest::newRow("a sticky folder of one's own") << "sticky, own folder" << true << ""
                                                      << "";
        QTest::newRow("a new file in a sticky folder") << "sticky, another's file" << false << ""
                                                       << "";
        QTest::newRow("a write-protected file") << "write-protected" << true << "file"
                                                << "File access denied";
        QTest::newRow("a folder that takes no new file")
            << "folder not writable" << true << "folder" << noNewFileMessage();
    }

    void whatStopsAReplacement()
    {
        QFETCH(QString, fault);
        QFETCH(bool, exists);
        QFETCH(QString, where);
        QFETCH(QString, why);
        const QByteArray folder = QFile::encodeName(QDir(m_dir->path()).canonicalPath());
        const QByteArray file = folder + "/item.mgi";
        writeFile(QFile::decodeName(file), patternBytes(400, 30));
        FaultyFileSystem calls;
        if (fault == u"immutable")
            calls.setInodeFlags(file, FS_IMMUTABLE_FL);
        else if (fault == u"append-only")
            calls.setInodeFlags(file, FS_APPEND_FL);
        else if (fault == u"both flags")
            calls.setInodeFlags(file, FS_IMMUTABLE_FL | FS_APPEND_FL);
        else if (fault == u"folder append-only")
            calls.setInodeFlags(folder, FS_APPEND_FL);
        else if (fault == u"write-protected") {
            // Root may write any file; the folder's look comes first.
            calls.setEffectiveUser(1000);
            calls.failCall(Call::CanWrite, EACCES, 2);
        } else if (fault == u"folder not writable")
            calls.failCall(Call::CanWrite, EACCES);
        else if (fault.startsWith(u"sticky")) {
            QCOMPARE(::chmod(folder.constData(), 01777), 0);
            // The file and the folder are root's; the process is another user.
            calls.setEffectiveUser(1000);
            if (fault == u"sticky, own file")
                QCOMPARE(::chown(file.constData(), 1000, 0), 0);
            if (fault == u"sticky, own folder")
                QCOMPARE(::chown(folder.constData(), 1000, 0), 0);
        }
        struct stat info;
        QCOMPARE(::lstat(file.constData(), &info), 0);
        RecordTransaction files(calls);
        const QByteArray target = exists ? file : folder + "/new.mgi";
        const auto obstacle = files.obstacle(target, exists ? &info : nullptr);
        QCOMPARE(obstacle.has_value(), !why.isEmpty());
        if (obstacle) {
            QCOMPARE(obstacle->why, why);
            QCOMPARE(obstacle->where, where == u"file" ? target : folder);
        }
        // Looking writes nothing.
        QCOMPARE(entries(), QStringList{"item.mgi"});
    }

    // Under the locks each file is read again just before its own rename:
    // one that a program taking no lock changed after the look stops the
    // renames there, with the files before it replaced and it untouched.
    void aFileChangedDuringTheRenamesStopsThemThere()
    {
        const QByteArray folder = QFile::encodeName(QDir(m_dir->path()).canonicalPath());
        QList<QByteArray> files;
        RecordTransaction transaction;
        for (int i = 0; i < 3; ++i) {
            files += folder + "/r" + QByteArray::number(i) + ".mgi";
            writeFile(QFile::decodeName(files[i]), patternBytes(400, 40 + i));
            const RecordFile read = readRecordFile(files[i], LastLink::Refused);
            struct stat info;
            QCOMPARE(::lstat(files[i].constData(), &info), 0);
            transaction.add(files[i], patternBytes(400, 50 + i), &info, read.fingerprint());
        }
        transaction.lockFolders();
        QCOMPARE(transaction.changedSinceRead(), std::vector<qsizetype>());
        QVERIFY(transaction.replaceNext());
        // In place, as a program that takes no lock writes, same size and time.
        struct stat before;
        QCOMPARE(::stat(files[1].constData(), &before), 0);
        QFile rival(QFile::decodeName(files[1]));
        QVERIFY(rival.open(QIODevice::ReadWrite));
        QCOMPARE(rival.write(patternBytes(400, 60)), 400);
        rival.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, files[1].constData(), times, 0), 0);
        QCOMPARE(transaction.changedSinceRead(), std::vector<qsizetype>());

        QVERIFY(!transaction.replaceNext());
        QCOMPARE(transaction.replaced(), qsizetype(1));
        transaction.removeNewFiles();
        QCOMPARE(contentsOf(QFile::decodeName(files[0])), patternBytes(400, 50));
        QCOMPARE(contentsOf(QFile::decodeName(files[1])), patternBytes(400, 60));
        QCOMPARE(contentsOf(QFile::decodeName(files[2])), patternBytes(400, 42));
        QCOMPARE(entries(), (QStringList{"r0.mgi", "r1.mgi", "r2.mgi"}));
    }

    // A change made before the locks are taken is seen by the look under
    // them, before any rename; a rename that fails names the cause it
    // finds, a flag set since the first look.
    void aChangeBeforeTheLocksAndARenameRefused()
    {
        const QByteArray folder = QFile::encodeName(QDir(m_dir->path()).canonicalPath());
        const QByteArray file = folder + "/item.mgi";
        writeFile(QFile::decodeName(file), patternBytes(400, 70));
        struct stat info;
        QCOMPARE(::lstat(file.constData(), &info), 0);
        const RecordFingerprint read = readRecordFile(file, LastLink::Refused).fingerprint();
        {
            RecordTransaction transaction;
            transaction.add(file, patternBytes(400, 71), &info, read);
            writeFile(QFile::decodeName(file), patternBytes(400, 72) + "longer");
            transaction.lockFolders();
            QCOMPARE(transaction.changedSinceRead(), std::vector<qsizetype>{0});
        }
        QCOMPARE(entries(), QStringList{"item.mgi"});

        writeFile(QFile::decodeName(file), patternBytes(400, 70));
        QCOMPARE(::lstat(file.constData(), &info), 0);
        FaultyFileSystem calls;
        RecordTransaction transaction(calls);
        QVERIFY(!transaction.obstacle(file, &info));
        transaction.add(file, patternBytes(400, 71), &info, read);
        transaction.lockFolders();
        calls.failCall(Call::Rename, EPERM);
        calls.setInodeFlags(file, FS_IMMUTABLE_FL);
        QCOMPARE(messageOf([&] { transaction.replaceNext(); }), QStringLiteral("immutable (chattr +i)"));
        calls.failCall(Call::Rename, EPERM);
        calls.setInodeFlags(file, 0);
        QCOMPARE(messageOf([&] { transaction.replaceNext(); }), QStringLiteral("File access denied"));
        QCOMPARE(transaction.replaced(), qsizetype(0));
        QVERIFY(transaction.replaceNext());
        QCOMPARE(contentsOf(QFile::decodeName(file)), patternBytes(400, 71));
    }
};

QTEST_GUILESS_MAIN(RecordFilesTest)
#include "tst_recordfiles.moc"
