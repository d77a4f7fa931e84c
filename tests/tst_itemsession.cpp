// The editing core without a window: the steps of Load and Save in their
// order, and what a step that fails half-way leaves behind.

#include "base/EditorError.h"
#include "record/ItemRecord.h"
#include "session/ItemSession.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/FakeCodedListView.h"
#include "tests/support/FakeFieldView.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/TempWorkingDir.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <memory>

using Call = FaultyFileSystem::Call;

namespace {

// Each view and the file layer write what they are asked into one log, so a
// test sees the order of the steps across them.
struct StepLog
{
    QStringList entries;
    void add(const QString &step)
    {
        // One entry per run of calls of the same step.
        if (entries.isEmpty() || entries.constLast() != step)
            entries.append(step);
    }
};

class LoggingFieldView : public FakeFieldView
{
public:
    explicit LoggingFieldView(StepLog &log) : m_log(log) {}
    QString text(const RecordField &field) const override
    {
        m_log.add(QStringLiteral("read boxes"));
        return FakeFieldView::text(field);
    }
    void setText(const RecordField &field, const QString &text) override
    {
        m_log.add(QStringLiteral("show fields"));
        FakeFieldView::setText(field, text);
    }
    int choice(const RecordField &field) const override
    {
        m_log.add(QStringLiteral("read boxes"));
        return FakeFieldView::choice(field);
    }
    void setChoice(const RecordField &field, int choice) override
    {
        m_log.add(QStringLiteral("show fields"));
        FakeFieldView::setChoice(field, choice);
    }

private:
    StepLog &m_log;
};

class LoggingListView : public FakeCodedListView
{
public:
    explicit LoggingListView(StepLog &log) : m_log(log) {}
    void setEntries(const RecordField &field, const QStringList &lines) override
    {
        m_log.add(QStringLiteral("fill lists"));
        FakeCodedListView::setEntries(field, lines);
    }
    QString text(const RecordField &field) const override
    {
        m_log.add(QStringLiteral("read lists"));
        return FakeCodedListView::text(field);
    }
    void setText(const RecordField &field, const QString &text) override
    {
        m_log.add(QStringLiteral("match lists"));
        FakeCodedListView::setText(field, text);
    }

private:
    StepLog &m_log;
};

class LoggingFiles : public FaultyFileSystem
{
public:
    explicit LoggingFiles(StepLog &log) : m_log(log) {}
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        m_log.add(QStringLiteral("read file"));
        return FaultyFileSystem::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        m_log.add(QStringLiteral("write file"));
        return FaultyFileSystem::write(fd, buffer, size);
    }

private:
    StepLog &m_log;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class ItemSessionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    StepLog m_log;
    std::unique_ptr<LoggingFiles> m_files;
    std::unique_ptr<ItemSession> m_session;

    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        m_log = StepLog();
        m_files = std::make_unique<LoggingFiles>(m_log);
        m_session = std::make_unique<ItemSession>(*m_files);
        m_session->readNameList(defaultNameListPath());
    }

    void loadReadsTheFileThenShowsFieldsThenFillsThenMatches()
    {
        const QByteArray bytes = patternBytes(400, 3);
        writeFile(path("a.mgi"), bytes);
        LoggingFieldView fields(m_log);
        LoggingListView lists(m_log);
        m_session->readItem(path("a.mgi"));
        m_session->showItem(fields, lists);

        QCOMPARE(m_log.entries, QStringList({"read file", "show fields", "fill lists", "match lists"}));
        QCOMPARE(fileBytesOf(m_session->itemData()), bytes);
        // The default list's "%", "#" and "$" lines, counted from 0.
        QCOMPARE(m_session->markers(), (NameListMarkers{319, 360, 452}));
        QCOMPARE(fields.texts.value("Strength"), QString::number(quint8(bytes[380])));
    }

    void saveStoresFieldsThenCodesThenWrites()
    {
        LoggingFieldView fields(m_log);
        LoggingListView lists(m_log);
        m_session->showItem(fields, lists);
        lists.boxes["Graphic"].text = "0A Whatever";
        fields.texts["Strength"] = "77";
        m_log = StepLog();

        m_session->storeItem(fields, lists);
        m_session->writeItem(path("b.mgi"));

        QCOMPARE(m_log.entries, QStringList({"read boxes", "read lists", "write file"}));
        const QByteArray saved = contentsOf(path("b.mgi"));
        QCOMPARE(saved.size(), 400);
        QCOMPARE(quint8(saved[380]), 77);
        QCOMPARE(quint8(saved[220]), 0x0A);
    }

    // A read that fails leaves the session on the file it was on: a Save
    // that follows writes the old record back where it came from, not over
    // the file that could not be read.
    void failedReadKeepsTheRecordAndItsPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("failing"); // the call made to fail, -1 for none
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message");
        QTest::newRow("a short file") << "short.mgi" << -1 << 0 << "Read beyond end of file";
        QTest::newRow("a missing file") << "none.mgi" << -1 << 0 << "File not found";
        QTest::newRow("an open refused") << "other.mgi" << int(Call::OpenExisting) << EACCES << "File access denied";
        QTest::newRow("a read that fails") << "other.mgi" << int(Call::Read) << EIO << "I/O error 5";
        // Every byte arrived, but the system did not vouch for them.
        QTest::newRow("a close that fails") << "other.mgi" << int(Call::Close) << EIO << "I/O error 5";
    }

    void failedReadKeepsTheRecordAndItsPath()
    {
        QFETCH(QString, name);
        QFETCH(int, failing);
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        writeFile(path("good.mgi"), patternBytes(400, 5));
        writeFile(path("short.mgi"), patternBytes(399, 6));
        writeFile(path("other.mgi"), patternBytes(400, 7));
        LoggingFieldView fields(m_log);
        LoggingListView lists(m_log);
        m_session->readItem(path("good.mgi"));
        m_session->showItem(fields, lists);
        const NameListMarkers markers = m_session->markers();
        if (failing >= 0)
            m_files->failCall(Call(failing), errorNumber);

        QCOMPARE(messageOf([&] { m_session->readItem(path(name)); }), message);
        QCOMPARE(m_session->path(), path("good.mgi"));
        QCOMPARE(fileBytesOf(m_session->itemData()), patternBytes(400, 5));
        QCOMPARE(m_session->markers(), markers);
    }

    // A list too short for its fixed lines ends Load in the fill step: the
    // record and the fields are the new ones, no list has been matched.
    void shortNameListStopsLoadAfterTheFields()
    {
        writeFile(path("short.txt"), QByteArray("05 Filler\n").repeated(100));
        m_session->readNameList(path("short.txt"));
        const QByteArray bytes = patternBytes(400, 7);
        writeFile(path("a.mgi"), bytes);
        LoggingFieldView fields(m_log);
        LoggingListView lists(m_log);
        m_session->readItem(path("a.mgi"));
        QCOMPARE(messageOf([&] { m_session->showItem(fields, lists); }), QString("List index out of bounds"));

        QCOMPARE(m_log.entries, QStringList({"read file", "show fields", "fill lists"}));
        QCOMPARE(fileBytesOf(m_session->itemData()), bytes);
        QCOMPARE(lists.boxes.value("EquipPlace").entries.size(), 7);
        // Graphic wants lines 40 to 265: it holds those up to the end.
        QCOMPARE(lists.boxes.value("Graphic").entries.size(), 60);
        QVERIFY(!lists.boxes.contains("Prefix"));
    }

    // A bad box ends Save before the file layer is asked anything; the
    // fields before it are stored by then.
    void badBoxEndsSaveBeforeAnyFile()
    {
        const QByteArray bytes = patternBytes(400, 8);
        writeFile(path("a.mgi"), bytes);
        LoggingFieldView fields(m_log);
        LoggingListView lists(m_log);
        m_session->readItem(path("a.mgi"));
        m_session->showItem(fields, lists);
        fields.texts["Strength"] = "12"; // Strength, stored first of the numbers
        fields.texts["Dur"] = "x1";      // Dur
        fields.texts["MaxDur"] = "34";   // MaxDur, after it
        const int opensBefore = int(m_files->opened().size());

        QCOMPARE(messageOf([&] { m_session->storeItem(fields, lists); }), QString("'x1' is not a valid integer value"));
        QCOMPARE(m_files->opened().size(), opensBefore);
        QCOMPARE(m_session->itemData()[380], 12);
        QCOMPARE(m_session->itemData()[268], quint8(bytes[268]));
        QCOMPARE(contentsOf(path("a.mgi")), bytes);
    }

    void failedWriteKeepsTheFileAndTheStoredRecord()
    {
        const QByteArray bytes = patternBytes(400, 9);
        writeFile(path("a.mgi"), bytes);
        LoggingFieldView fields(m_log);
        LoggingListView lists(m_log);
        m_session->readItem(path("a.mgi"));
        m_session->showItem(fields, lists);
        fields.texts["Strength"] = "200";
        m_session->storeItem(fields, lists);
        m_files->failCall(Call::Write, ENOSPC);

        QCOMPARE(messageOf([&] { m_session->writeItem(path("a.mgi")); }), QStringLiteral("Disk full"));
        QCOMPARE(contentsOf(path("a.mgi")), bytes);
        QCOMPARE(m_session->itemData()[380], 200);
    }

    void missingNameListLeavesAnEmptyList()
    {
        const QString message = messageOf([&] { m_session->readNameList(path("none.txt")); });
        QCOMPARE(message, QString("Cannot open file %1").arg(path("none.txt")));
        QVERIFY(m_session->hasNameList());
        QCOMPARE(m_session->nameList().count(), 0);
    }
};

QTEST_GUILESS_MAIN(ItemSessionTest)
#include "tst_itemsession.moc"
