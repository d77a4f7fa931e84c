// The record files every front end reads and writes: a file read whole to be
// written back, the check at write time that it is still what was read, and
// Save, which makes no such check.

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
#include <sys/file.h>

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
        QTest::addColumn<bool>("checked"); // the write passes what it read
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
};

QTEST_GUILESS_MAIN(RecordFilesTest)
#include "tst_recordfiles.moc"
