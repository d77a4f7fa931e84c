#include "record/EditorError.h"
#include "record/FileErrors.h"
#include "record/ItemFile.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ItemBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Call = FaultyFileSystem::Call;

Q_DECLARE_METATYPE(FaultyFileSystem::Call)

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a failing call is expected to say, or an empty text for success.
QString messageOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const EditorError &error) {
        return error.message();
    }
    return QString();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

class ItemFileTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_dir.reset(); }

    void systemErrorsBecomeTheUsersMessages_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<bool>("folderMissing");
        QTest::addColumn<QString>("message");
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
        QCOMPARE(readItemFile(path("item.mgi")), recordOf(bytes));
    }

    void opensForReadingOnly()
    {
        // A read-only file or medium must load; as root a mode alone cannot
        // show it, so the way the file is opened is checked.
        writeFile(path("item.mgi"), QByteArray(400, 'x'));
        QVERIFY(QFile::setPermissions(path("item.mgi"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        FaultyFileSystem calls;
        QCOMPARE(readItemFile(path("item.mgi"), calls), recordOf(QByteArray(400, 'x')));
        QCOMPARE(calls.opened().size(), 1);
        QCOMPARE(calls.opened().first().flags & O_ACCMODE, O_RDONLY);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing.mgi" << QByteArray() << "File not found";
        QTest::newRow("missing folder") << "no folder/item.mgi" << QByteArray() << "Invalid filename";
        QTest::newRow("a file as a folder") << "plain/item.mgi" << QByteArray() << "Invalid filename";
        QTest::newRow("empty file") << "item.mgi" << QByteArray("") << "Read beyond end of file";
        QTest::newRow("one byte") << "item.mgi" << QByteArray(1, 'a') << "Read beyond end of file";
        QTest::newRow("399 bytes") << "item.mgi" << QByteArray(399, 'a') << "Read beyond end of file";
        QTest::newRow("a folder") << "folder" << QByteArray() << "File access denied";
    }

    void readFailures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeFile(path("plain"), "x");
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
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
        QTest::newRow("read: device error") << Call::Read << EIO << "I/O error 5";
        QTest::newRow("close: device error") << Call::Close << EIO << "I/O error 5";
    }

    void injectedReadFailures()
    {
        QFETCH(Call, call);
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        writeFile(path("item.mgi"), QByteArray(400, 'a'));
        FaultyFileSystem calls;
        calls.failCall(call, errorNumber);
        QCOMPARE(messageOf([&] { readItemFile(path("item.mgi"), calls); }), message);
    }

    void readRetriesAfterAnInterruption()
    {
        writeFile(path("item.mgi"), patternBytes(400, 3));
        FaultyFileSystem calls;
        calls.failCall(Call::Read, EINTR);
        QCOMPARE(readItemFile(path("item.mgi"), calls), recordOf(patternBytes(400, 3)));
    }

    void writesTheLow8BitsOfEveryEntry()
    {
        ItemRecord record{};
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
        writeFile(path("item.mgi"), patternBytes(1000, 1));
        const ItemRecord record = recordOf(patternBytes(400, 2));
        writeItemFile(path("item.mgi"), record);
        QCOMPARE(contentsOf(path("item.mgi")), patternBytes(400, 2));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
    }

    void keepsTheReplacedFilesPermissions()
    {
        writeFile(path("item.mgi"), QByteArray(400, 'a'));
        QVERIFY(::chmod(QFile::encodeName(path("item.mgi")).constData(), 0640) == 0);
        writeItemFile(path("item.mgi"), ItemRecord{});
        QCOMPARE(modeOf(path("item.mgi")) & 07777, mode_t(0640));
        QCOMPARE(contentsOf(path("item.mgi")), QByteArray(400, '\0'));
    }

    void aNewFileGetsTheUsualPermissions()
    {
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
        QVERIFY(QFileInfo(path("link.mgi")).isSymLink());
        QCOMPARE(contentsOf(path("real.mgi")), QByteArray(400, 'b'));
        QCOMPARE(entriesOf(m_dir->path()), (QStringList{"link.mgi", "real.mgi"}));
    }

    void aPipeIsWrittenAndNotReplaced()
    {
        const QByteArray fifo = QFile::encodeName(path("pipe.mgi"));
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
        QByteArray received;
        std::thread reader([&] {
            QFile pipe(path("pipe.mgi"));
            if (pipe.open(QIODevice::ReadOnly))
                received = pipe.readAll();
        });
        writeItemFile(path("pipe.mgi"), recordOf(patternBytes(400, 9)));
        reader.join();
        QCOMPARE(received, patternBytes(400, 9));
        QVERIFY(S_ISFIFO(modeOf(path("pipe.mgi"))));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"pipe.mgi"});
    }

    void writeFailuresLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << "no folder/item.mgi" << "Invalid filename";
        QTest::newRow("a file as a folder") << "plain/item.mgi" << "Invalid filename";
        QTest::newRow("a folder") << "folder" << "File access denied";
    }

    void writeFailuresLeaveNothingBehind()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        writeFile(path("plain"), "x");
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
        QCOMPARE(messageOf([&] { writeItemFile(path(name), ItemRecord{}); }), message);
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
        QTest::newRow("disk full after 123 bytes") << Call::Write << 0 << 123 << "Disk full";
        // The first write takes 123 bytes, the one for the rest fails.
        QTest::newRow("device error after 123 bytes") << Call::Write << EIO << 123 << "I/O error 5";
        QTest::newRow("disk full at once") << Call::Write << 0 << 0 << "Disk full";
        QTest::newRow("write: device error") << Call::Write << EIO << -1 << "I/O error 5";
        QTest::newRow("write: quota") << Call::Write << EDQUOT << -1 << "Disk full";
        QTest::newRow("flush: device error") << Call::Fsync << EIO << -1 << "I/O error 5";
        QTest::newRow("flush: disk full") << Call::Fsync << ENOSPC << -1 << "Disk full";
        QTest::newRow("close: device error") << Call::Close << EIO << -1 << "I/O error 5";
        QTest::newRow("rename refused") << Call::Rename << EACCES << -1 << "File access denied";
        QTest::newRow("create: too many files") << Call::Create << EMFILE << -1 << "Too many open files";
        QTest::newRow("create: disk full") << Call::Create << ENOSPC << -1 << "Disk full";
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
        if (writtenBytesLimit >= 0)
            calls.limitWrittenBytes(writtenBytesLimit);
        if (errorNumber)
            calls.failCall(call, errorNumber, writtenBytesLimit > 0 ? 2 : 1);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 12)), calls); }),
                 message);
        QCOMPARE(contentsOf(path("item.mgi")), old);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
    }

    void aFailedNewFileLeavesNoFile_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message");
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
        QVERIFY(entriesOf(m_dir->path()).isEmpty());
    }

    // A write that takes no byte and gives no reason must not be taken for
    // progress, nor loop for ever.
    void aWriteThatTakesNothingIsAFullDisk()
    {
        const QByteArray old = patternBytes(400, 13);
        writeFile(path("item.mgi"), old);
        FaultyFileSystem calls;
        calls.limitWrittenBytes(250, FaultyFileSystem::FullDisk::TakesNothing);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 14)), calls); }),
                 QStringLiteral("Disk full"));
        QCOMPARE(contentsOf(path("item.mgi")), old);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
    }

    // The new file's name is random; one that is taken is tried again under
    // another, but not for ever.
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
        calls.failCall(Call::Create, EEXIST, 1, takenNames);
        const QByteArray saved = patternBytes(400, 16);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), recordOf(saved), calls); }), message);
        QCOMPARE(contentsOf(path("item.mgi")), message.isEmpty() ? saved : old);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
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
        writeFile(path("item.mgi"), patternBytes(700, 4));
        FaultyFileSystem calls;
        calls.failCall(Call::Create, errorNumber);
        writeItemFile(path("item.mgi"), recordOf(patternBytes(400, 5)), calls);
        QCOMPARE(contentsOf(path("item.mgi")), patternBytes(400, 5));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"item.mgi"});
        // Written where it is: opened without creating, and cut to 400 bytes.
        const auto &last = calls.opened().last();
        QCOMPARE(last.path, QFile::encodeName(QFileInfo(path("item.mgi")).canonicalFilePath()));
        QVERIFY(last.flags & O_TRUNC);
        QVERIFY(!(last.flags & O_CREAT));
        QCOMPARE(calls.callCount(Call::Fsync), 1);
    }

    void aFailedFlushInPlaceIsReported()
    {
        writeFile(path("item.mgi"), QByteArray(400, 'a'));
        FaultyFileSystem calls;
        calls.failCall(Call::Create, EACCES);
        calls.failCall(Call::Fsync, EIO);
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), ItemRecord{}, calls); }), QStringLiteral("I/O error 5"));
    }

    void writeRetriesAfterAnInterruption()
    {
        FaultyFileSystem calls;
        calls.failCall(Call::Write, EINTR);
        writeItemFile(path("new.mgi"), recordOf(patternBytes(400, 6)), calls);
        QCOMPARE(contentsOf(path("new.mgi")), patternBytes(400, 6));
    }

    // Permissions are only real to a user that is not root: run as root, the
    // test runs itself again as "nobody".
    void permissionsOfAnUnprivilegedUser()
    {
        if (::geteuid() == 0) {
            // The build tree may lie where nobody can reach it: run a copy.
            QTemporaryDir copyDir;
            const QString copy = copyDir.filePath(QStringLiteral("tst_itemfile"));
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            QVERIFY(::chmod(QFile::encodeName(copyDir.path()).constData(), 0755) == 0);
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
            // Leaks are looked for in this run; the copy's files may be unreadable.
            environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            environment.remove(QStringLiteral("LSAN_OPTIONS"));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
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
            QVERIFY2(output.contains("Totals: 3 passed, 0 failed"), output.constData());
            return;
        }

        const QByteArray old = patternBytes(400, 21);
        writeFile(path("item.mgi"), old);
        QVERIFY(::chmod(QFile::encodeName(path("item.mgi")).constData(), 0444) == 0);
        QCOMPARE(readItemFile(path("item.mgi")), recordOf(old));
        QCOMPARE(messageOf([&] { writeItemFile(path("item.mgi"), ItemRecord{}); }), QStringLiteral("File access denied"));
        QCOMPARE(contentsOf(path("item.mgi")), old);

        writeFile(path("secret.mgi"), old);
        QVERIFY(::chmod(QFile::encodeName(path("secret.mgi")).constData(), 0) == 0);
        QCOMPARE(messageOf([&] { readItemFile(path("secret.mgi")); }), QStringLiteral("File access denied"));

        // A folder that takes no new file: an existing writable file is
        // overwritten in place, a new one cannot be made.
        QVERIFY(QDir(m_dir->path()).mkdir("locked"));
        const QString inLocked = m_dir->filePath("locked/item.mgi");
        writeFile(inLocked, old);
        const QByteArray locked = QFile::encodeName(m_dir->filePath("locked"));
        QVERIFY(::chmod(locked.constData(), 0555) == 0);
        writeItemFile(inLocked, recordOf(patternBytes(400, 22)));
        QCOMPARE(contentsOf(inLocked), patternBytes(400, 22));
        QCOMPARE(messageOf([&] { writeItemFile(m_dir->filePath("locked/new.mgi"), ItemRecord{}); }),
                 QStringLiteral("File access denied"));
        QCOMPARE(entriesOf(m_dir->filePath("locked")), QStringList{"item.mgi"});
        QVERIFY(::chmod(locked.constData(), 0755) == 0);
    }
};

QTEST_GUILESS_MAIN(ItemFileTest)
#include "tst_itemfile.moc"
