// mgi apply as one transaction, run as users run it: rows kept inside the
// table's folder, rivals that write while it runs, a lock another program
// holds, signals and kills, files that cannot be replaced from the start or
// from part-way, records deleted or renamed since the table was made.

#include "tests/support/ItemBytes.h"
#include "tests/support/MgiFolder.h"
#include "tests/support/MgiRecords.h"
#include "tests/support/MgiRun.h"
#include "tests/support/TempWorkingDir.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder's lock as another program that takes it holds it.
class HeldLock
{
public:
    explicit HeldLock(const QString &folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            qFatal("cannot lock %s", qPrintable(folder));
    }
    ~HeldLock() { release(); }
    void release()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd;
};

// Runs chattr; false where the file system has no such flags.
bool setImmutable(const QString &path, bool on)
{
    return QProcess::execute("chattr", {on ? "+i" : "-i", path}) == 0;
}

QByteArray record(quint32 seed)
{
    return patternBytes(400, seed);
}

// A table of the files' rows, each with Strength set, made by hand.
QByteArray strengthTable(const QStringList &files, int strength)
{
    QByteArray csv = "File,Strength\n";
    for (const QString &file : files)
        csv += file.toUtf8() + ',' + QByteArray::number(strength) + '\n';
    return csv;
}

QByteArray withStrength(const QByteArray &bytes, int strength)
{
    return with(bytes, 380, QByteArray(1, char(strength)));
}

// Runs chattr with the flag; false where the file system has no such flags.
bool setFlag(const QString &path, const char *flag, bool on)
{
    return QProcess::execute("chattr", {QString(on ? "+" : "-") + flag, path}) == 0;
}

// The real program as the user nobody, to whom permissions are real.
MgiRun mgiAsNobody(const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start("setpriv",
                  QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", MGI_BINARY} + arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(const QString &)>)

class MgiApplyTest : public QObject, private MgiFolder
{
    Q_OBJECT

    QString canonical(const QString &name = QString()) const
    {
        return QFileInfo(name.isEmpty() ? m_dir->path() : path(name)).canonicalFilePath();
    }

    // The new files an apply leaves in the folder.
    QStringList newFiles(const QString &folder = QString()) const
    {
        return QDir(folder.isEmpty() ? m_dir->path() : path(folder))
            .entryList({".mgi-new-*"}, QDir::Files | QDir::Hidden | QDir::System);
    }

    QStringList entries(const QString &folder = QString()) const
    {
        return QDir(folder.isEmpty() ? m_dir->path() : path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // An apply started in the background, as a second terminal would.
    std::unique_ptr<QProcess> startMgi(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(m_dir->path());
        process->start(QStringLiteral(MGI_BINARY), arguments);
        if (!process->waitForStarted())
            qFatal("mgi did not start");
        return process;
    }

    // Waits until the apply has written its new files and waits for the lock.
    bool waitForNewFiles(int count) const
    {
        QElapsedTimer clock;
        clock.start();
        while (newFiles().size() < count) {
            if (clock.elapsed() > 20000)
                return false;
            QTest::qWait(10);
        }
        return true;
    }

    static MgiRun finished(QProcess &process)
    {
        if (!process.waitForFinished(30000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

private slots:
    void init() { makeFolder(); }

    // File names the record from the table's folder, wherever apply is run
    // from, and the name list is read from there too; `mgi table -o` writes
    // it so. Standard input is read against the working folder, and --base
    // names another.
    void rowsAreReadAgainstTheTablesFolder()
    {
        QVERIFY(QDir(m_dir->path()).mkdir("sub"));
        write("sub/Data.txt", contentsOf(defaultNameListPath()));
        write("sub/a.mgi", namedRecord());
        const MgiRun table = mgi({"table", "sub/a.mgi", "-o", "sub/t.csv", "--names", "sub/Data.txt"});
        QCOMPARE(table.err, QByteArray());
        const QByteArray csv = contentsOf(path("sub/t.csv"));
        QVERIFY2(csv.contains("\na.mgi,"), csv.left(300).constData());

        // A code by the name only sub/Data.txt knows.
        write("sub/t.csv", "File,Graphic\na.mgi,curved DAGGER\n");
        const MgiRun run = mgi({"apply", "sub/t.csv"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(contentsOf(path("sub/a.mgi")), with(namedRecord(), 220, "\x03"));
        QVERIFY(!QFile::exists(path("a.mgi")));

        write("t.csv", strengthTable({"a.mgi"}, 7));
        QCOMPARE(mgi({"apply", "t.csv", "--base", "sub"}).status, 0);
        QCOMPARE(contentsOf(path("sub/a.mgi")), withStrength(with(namedRecord(), 220, "\x03"), 7));

        QProcess fromInput;
        fromInput.setWorkingDirectory(path("sub"));
        fromInput.start(QStringLiteral(MGI_BINARY), {"apply", "-"});
        fromInput.write(strengthTable({"a.mgi"}, 8));
        fromInput.closeWriteChannel();
        QVERIFY(fromInput.waitForFinished(30000));
        QCOMPARE(fromInput.readAllStandardError(), QByteArray());
        QCOMPARE(fromInput.exitCode(), 0);
        QCOMPARE(contentsOf(path("sub/a.mgi")), withStrength(with(namedRecord(), 220, "\x03"), 8));
        QCOMPARE(entries(), (QStringList{"sub", "t.csv"}));
    }

    // Each row that names no regular file inside the folder, or a file
    // another row reaches too, is refused with its line, and the good row
    // beside it is not written either.
    void rowsOutsideTheFolderOrOfNoRecordAreRefused_data()
    {
        using Setup = std::function<void(const QString &)>;
        QTest::addColumn<QString>("file");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message");
        const Setup nothing = [](const QString &) {};
        const auto linkTo = [](const QString &target, const QString &name) {
            return Setup([=](const QString &in) { QVERIFY(QFile::link(target, in + '/' + name)); });
        };
        QTest::newRow("up and out") << "../x.mgi" << nothing << "../x.mgi lies outside IN (--outside writes it)";
        QTest::newRow("an absolute path outside")
            << "TOP/x.mgi" << nothing << "TOP/x.mgi lies outside IN (--outside writes it)";
        QTest::newRow("a link out of the folder")
            << "l.mgi" << linkTo("../x.mgi", "l.mgi") << "l.mgi lies outside IN (--outside writes it)";
        QTest::newRow("a link to a device") << "d.mgi" << linkTo("/dev/null", "d.mgi") << "d.mgi is not a regular file";
        QTest::newRow("a named pipe") << "p.mgi" << Setup([](const QString &in) {
            QCOMPARE(::mkfifo(QFile::encodeName(in + "/p.mgi").constData(), 0600), 0);
        }) << "p.mgi is not a regular file";
        QTest::newRow("a folder") << "f.mgi" << Setup([](const QString &in) { QVERIFY(QDir(in).mkdir("f.mgi")); })
                                  << "f.mgi is not a regular file";
        QTest::newRow("a dangling link") << "dl.mgi" << linkTo("gone.mgi", "dl.mgi")
                                         << "dl.mgi is a link to a file that does not exist";
        QTest::newRow("a missing folder") << "none/n.mgi" << nothing << "none/n.mgi: Invalid filename";
        QTest::newRow("a hard link to another row's file") << "h.mgi" << Setup([](const QString &in) {
            QCOMPARE(::link(QFile::encodeName(in + "/a.mgi").constData(), QFile::encodeName(in + "/h.mgi").constData()),
                     0);
        }) << "h.mgi is also on line 2";
        QTest::newRow("a link to another row's file")
            << "s.mgi" << linkTo("a.mgi", "s.mgi") << "s.mgi is also on line 2";
        QTest::newRow("another row's file through ..")
            << "sub/../a.mgi" << Setup([](const QString &in) { QVERIFY(QDir(in).mkdir("sub")); })
            << "sub/../a.mgi is also on line 2";
    }

    void rowsOutsideTheFolderOrOfNoRecordAreRefused()
    {
        using Setup = std::function<void(const QString &)>;
        QFETCH(QString, file);
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        QVERIFY(QDir(m_dir->path()).mkdir("in"));
        write("x.mgi", record(1));
        write("in/a.mgi", record(2));
        setup(path("in"));
        file.replace("TOP", canonical());
        write("in/t.csv", strengthTable({"a.mgi", file}, 9));
        const QStringList before = entries("in");
        const MgiRun run = mgi({"apply", "in/t.csv"});
        message.replace("TOP", canonical()).replace("IN", canonical("in"));
        QCOMPARE(QString::fromUtf8(run.err), "mgi: in/t.csv:3: File: " + message + ".\n");
        QCOMPARE(run.status, 2);
        QCOMPARE(contentsOf(path("in/a.mgi")), record(2));
        QCOMPARE(contentsOf(path("x.mgi")), record(1));
        QCOMPARE(entries("in"), before);
        QCOMPARE(entries(), (QStringList{"in", "x.mgi"}));
    }

    void outsideWritesRowsOutsideTheFolder()
    {
        QVERIFY(QDir(m_dir->path()).mkdir("in"));
        write("x.mgi", record(1));
        write("in/t.csv", strengthTable({"../x.mgi", "../new.mgi"}, 9));
        const MgiRun run = mgi({"apply", "in/t.csv", "--outside"});
        QCOMPARE(run.err,
                 QByteArray("mgi: in/t.csv: the new record of line 3 takes Strength; every other field is 0.\n"));
        QCOMPARE(run.status, 0);
        QCOMPARE(contentsOf(path("x.mgi")), withStrength(record(1), 9));
        QCOMPARE(contentsOf(path("new.mgi")), withStrength(QByteArray(400, '\0'), 9));
    }

    // What follows the record in a longer file is no part of the table: it
    // stays, with Bytes and without.
    void aLongerFileKeepsItsBytesAfterThe400th_data()
    {
        QTest::addColumn<bool>("withBytes");
        QTest::newRow("a table without Bytes") << false;
        QTest::newRow("a table with Bytes") << true;
    }

    void aLongerFileKeepsItsBytesAfterThe400th()
    {
        QFETCH(bool, withBytes);
        const QByteArray long_ = patternBytes(1600, 3);
        write("a.mgi", long_);
        write("t.csv", withBytes ? "File,Strength,Bytes\na.mgi,9," + long_.left(400).toHex() + '\n'
                                 : strengthTable({"a.mgi"}, 9));
        const MgiRun run = mgi({"apply", "t.csv"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(contentsOf(path("a.mgi")), withStrength(long_, 9));
    }

    // A row whose file holds what it asks for is done: a table applied, or
    // applied in part before a failure, finishes when it is run again, while
    // a file someone else changed is still refused.
    void aTableRunAgainFinishes()
    {
        write("a.mgi", record(4));
        write("b.mgi", record(5));
        write("c.mgi", record(6));
        QByteArray csv = "File,Strength,Bytes\n";
        for (const char *file : {"a.mgi", "b.mgi", "c.mgi"})
            csv += QByteArray(file) + ",9," + contentsOf(path(file)).toHex() + '\n';
        write("t.csv", csv);
        QCOMPARE(mgi({"apply", "t.csv"}).status, 0);
        write("b.mgi", record(5)); // as if the run had stopped before b.mgi
        const MgiRun again = mgi({"apply", "t.csv"});
        QCOMPARE(again.err, QByteArray());
        QCOMPARE(again.status, 0);
        for (const auto &[file, seed] : {std::pair("a.mgi", 4), {"b.mgi", 5}, {"c.mgi", 6}})
            QCOMPARE(contentsOf(path(file)), withStrength(record(quint32(seed)), 9));

        write("c.mgi", record(7));
        const MgiRun stale = mgi({"apply", "t.csv"});
        QCOMPARE(stale.err, QByteArray("mgi: t.csv:4: Bytes: c.mgi has changed since the table was made.\n"
                                       "mgi: t.csv: 1 row changed since the table was made: make a new table of it, "
                                       "or --force to undo that change.\n"));
        QCOMPARE(stale.status, 2);
    }

    // Another program that takes the lock (mgi, the window's Save) is waited
    // for a bounded time: released in it, the command goes on; held for all
    // of it, the command gives up, naming the folder, and writes nothing.
    void aHeldLockIsWaitedForAndThenGivenUp_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("released");
        QTest::addColumn<QByteArray>("message");
        const QStringList apply{"apply", "t.csv"};
        const QStringList set{"set", "a.mgi", "Strength=9"};
        QTest::newRow("apply, released") << apply << true << QByteArray();
        QTest::newRow("set, released") << set << true << QByteArray();
        QTest::newRow("import, released") << QStringList{"import", "a.json", "a.mgi"} << true << QByteArray();
        QTest::newRow("apply, held") << apply << false
                                     << QByteArray("mgi: DIR" + busy + ".\nmgi: t.csv: nothing was written.\n");
        QTest::newRow("set, held") << set << false << QByteArray("mgi: DIR" + busy + "; a.mgi was not written.\n");
    }

    void aHeldLockIsWaitedForAndThenGivenUp()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, released);
        QFETCH(QByteArray, message);
        write("a.mgi", record(8));
        write("t.csv", strengthTable({"a.mgi"}, 9));
        write("b.mgi", withStrength(record(8), 9));
        QCOMPARE(mgi({"export", "b.mgi", "-o", "a.json"}).status, 0);
        QVERIFY(QFile::remove(path("b.mgi")));
        const QStringList before = entries();

        HeldLock lock(m_dir->path());
        QElapsedTimer clock;
        clock.start();
        const auto process = startMgi(arguments);
        std::jthread releaser;
        if (released)
            releaser = std::jthread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                lock.release();
            });
        const MgiRun run = finished(*process);
        const qint64 elapsed = clock.elapsed();
        message.replace("DIR", canonical().toUtf8());
        QCOMPARE(run.err, message);
        QCOMPARE(run.status, released ? 0 : 2);
        QCOMPARE(contentsOf(path("a.mgi")), released ? withStrength(record(8), 9) : record(8));
        QCOMPARE(entries(), before);
        QVERIFY2(released ? elapsed >= 800 : elapsed >= 4900 && elapsed < 15000, qPrintable(QString::number(elapsed)));
    }

    // A file written meanwhile by a program that takes the lock: the table
    // is refused whole, naming the file, and the rival's bytes stay.
    void aFileChangedMeanwhileRefusesTheWholeTable()
    {
        write("a.mgi", record(10));
        write("b.mgi", record(11));
        write("t.csv", strengthTable({"a.mgi", "b.mgi"}, 9));
        HeldLock lock(m_dir->path());
        const auto apply = startMgi({"apply", "t.csv"});
        QVERIFY(waitForNewFiles(2));
        write("b.mgi", record(12));
        lock.release();
        const MgiRun run = finished(*apply);
        QCOMPARE(run.err, "mgi: t.csv:3: File: " + canonical("b.mgi").toUtf8()
                              + " was changed by another program while the table was applied.\n"
                                "mgi: t.csv: nothing was written.\n");
        QCOMPARE(run.status, 2);
        QCOMPARE(contentsOf(path("a.mgi")), record(10));
        QCOMPARE(contentsOf(path("b.mgi")), record(12));
        QCOMPARE(newFiles(), QStringList());
    }

    // An apply and a set of the same file started together: whichever takes
    // the lock first, neither's change is lost without a word.
    void applyBesideSetLosesNeither()
    {
        write("a.mgi", record(13));
        write("t.csv", strengthTable({"a.mgi"}, 9));
        HeldLock lock(m_dir->path());
        const auto apply = startMgi({"apply", "t.csv"});
        QVERIFY(waitForNewFiles(1));
        const auto set = startMgi({"set", "a.mgi", "Price=5"});
        QTest::qWait(200);
        lock.release();
        const MgiRun setRun = finished(*set);
        const MgiRun applyRun = finished(*apply);
        QCOMPARE(setRun.status, 0);
        const QByteArray bytes = contentsOf(path("a.mgi"));
        QCOMPARE(bytes.mid(228, 3), QByteArray("\x05\0\0", 3));
        if (applyRun.status == 0)
            QCOMPARE(bytes.at(380), char(9));
        else
            QVERIFY2(applyRun.err.contains("was changed by another program"), applyRun.err.constData());
        QCOMPARE(newFiles(), QStringList());
    }

    // Ended by a signal, apply removes its new files first; killed, it
    // leaves them, and the next apply over the folder removes them. Either
    // way no record has changed, and the table run again finishes.
    void endedBeforeTheRenames_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }

    void endedBeforeTheRenames()
    {
        QFETCH(int, signal);
        QStringList files;
        for (int i = 0; i < 20; ++i) {
            files += QStringLiteral("r%1.mgi").arg(i);
            write(files.constLast(), record(quint32(20 + i)));
        }
        write("t.csv", strengthTable(files, 9));
        const QStringList before = entries();
        {
            HeldLock lock(m_dir->path());
            const auto apply = startMgi({"apply", "t.csv"});
            QVERIFY(waitForNewFiles(20));
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(::kill(pid_t(apply->processId()), signal), 0);
            QVERIFY(apply->waitForFinished(10000));
            // Before the lock's wait of 5 seconds is over.
            QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(apply->exitStatus(), QProcess::CrashExit);
        }
        QCOMPARE(newFiles().size(), signal == SIGKILL ? 20 : 0);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(contentsOf(path(files[i])), record(quint32(20 + i)));

        const MgiRun again = mgi({"apply", "t.csv"});
        QCOMPARE(again.err, QByteArray());
        QCOMPARE(again.status, 0);
        QCOMPARE(entries(), before);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(contentsOf(path(files[i])), withStrength(record(quint32(20 + i)), 9));
    }

    // A file that cannot be replaced for a reason there from the start, in
    // the middle of a table, refuses the whole table, naming the file and the
    // cause: nothing is written, no new file is left.
    void aFileThatCannotBeReplacedRefusesTheWholeTable_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("immutable") << "+i" << QByteArray("recs/b.mgi: immutable (chattr +i)");
        QTest::newRow("append-only") << "+a" << QByteArray("recs/b.mgi: append-only (chattr +a)");
        QTest::newRow("write-protected, as a user") << "444" << QByteArray("recs/b.mgi: File access denied");
        QTest::newRow("another user's file in a sticky folder")
            << "sticky" << QByteArray("recs/b.mgi: another user's file in a sticky folder (chmod +t)");
    }

    void aFileThatCannotBeReplacedRefusesTheWholeTable()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, message);
        QVERIFY(QDir(m_dir->path()).mkdir("recs"));
        const QStringList files{"recs/a.mgi", "recs/b.mgi", "recs/c.mgi"};
        for (int i = 0; i < files.size(); ++i)
            write(files[i], record(quint32(80 + i)));
        write("t.csv", strengthTable(files, 9));
        const bool asUser = fault == u"444" || fault == u"sticky";
        if (asUser) {
            // Root's folder and files, which nobody may write but, the one
            // write-protected or in the sticky folder, not replace.
            QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(path("recs")).constData(), fault == u"sticky" ? 01777 : 0777) == 0);
            for (const QString &file : files)
                QVERIFY(::chmod(QFile::encodeName(path(file)).constData(), 0666) == 0);
            if (fault == u"444")
                QVERIFY(::chmod(QFile::encodeName(path("recs/b.mgi")).constData(), 0444) == 0);
            // In the sticky folder the other rows' files are nobody's own.
            if (fault == u"sticky")
                for (const QString &file : {files[0], files[2]})
                    QVERIFY(::chown(QFile::encodeName(path(file)).constData(), 65534, 65534) == 0);
        } else if (!setFlag(path("recs/b.mgi"), fault.mid(1).toLatin1().constData(), true)) {
            QSKIP("the file system has no such flags");
        }
        const MgiRun run = asUser ? mgiAsNobody({"apply", "t.csv"}, m_dir->path()) : mgi({"apply", "t.csv"});
        if (!asUser)
            setFlag(path("recs/b.mgi"), fault.mid(1).toLatin1().constData(), false);
        QCOMPARE(run.err, "mgi: t.csv:3: File: " + message + ".\n");
        QCOMPARE(run.status, 2);
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(contentsOf(path(files[i])), record(quint32(80 + i)));
        QCOMPARE(entries("recs"), (QStringList{"a.mgi", "b.mgi", "c.mgi"}));
    }

    // A folder that keeps its entries (append-only) or takes no new file
    // refuses each of its rows before anything is written.
    void aFolderThatCannotTakeTheFilesRefusesItsRows_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QByteArray>("cause");
        QTest::newRow("append-only") << "a" << QByteArray("append-only (chattr +a)");
        QTest::newRow("immutable") << "i" << QByteArray("the folder takes no new file");
    }

    void aFolderThatCannotTakeTheFilesRefusesItsRows()
    {
        QFETCH(QString, flag);
        QFETCH(QByteArray, cause);
        QVERIFY(QDir(m_dir->path()).mkdir("fixed"));
        write("a.mgi", record(43));
        write("fixed/d.mgi", record(44));
        write("u.csv", strengthTable({"a.mgi", "fixed/d.mgi", "fixed/new.mgi"}, 9));
        if (!setFlag(path("fixed"), flag.toLatin1().constData(), true))
            QSKIP("the file system has no such flags");
        const MgiRun refused = mgi({"apply", "u.csv"});
        setFlag(path("fixed"), flag.toLatin1().constData(), false);
        const QByteArray folder = canonical("fixed").toUtf8();
        QCOMPARE(refused.err, "mgi: u.csv:3: File: fixed/d.mgi: " + folder + ": " + cause
                                  + ".\n"
                                    "mgi: u.csv:4: File: fixed/new.mgi: "
                                  + folder + ": " + cause + ".\n");
        QCOMPARE(refused.status, 2);
        QCOMPARE(contentsOf(path("a.mgi")), record(43));
        QCOMPARE(contentsOf(path("fixed/d.mgi")), record(44));
        QCOMPARE(entries("fixed"), QStringList{"d.mgi"});
        QCOMPARE(newFiles(), QStringList());
    }

    // A flag set while the table waits for its lock is met by the rename:
    // the renames stop there, naming the cause, and say which rows' files
    // were replaced; the table run again, once it is mended, finishes.
    void aRenameRefusedPartWaySaysWhatWasReplaced()
    {
        write("a.mgi", record(40));
        write("b.mgi", record(41));
        write("c.mgi", record(42));
        write("t.csv", strengthTable({"a.mgi", "b.mgi", "c.mgi"}, 9));
        if (!setImmutable(path("b.mgi"), true))
            QSKIP("the file system has no immutable files");
        setImmutable(path("b.mgi"), false);
        MgiRun run;
        {
            HeldLock lock(m_dir->path());
            const auto apply = startMgi({"apply", "t.csv"});
            QVERIFY(waitForNewFiles(3));
            QVERIFY(setImmutable(path("b.mgi"), true));
            lock.release();
            run = finished(*apply);
        }
        setImmutable(path("b.mgi"), false);
        QCOMPARE(run.err, "mgi: t.csv:3: File: " + canonical("b.mgi").toUtf8()
                              + ": immutable (chattr +i).\n"
                                "mgi: t.csv: the files of the rows before line 3 were replaced, that of line 3 "
                                "and those after it not (the table run again finishes it once that file can be "
                                "replaced).\n");
        QCOMPARE(run.status, 2);
        QCOMPARE(contentsOf(path("a.mgi")), withStrength(record(40), 9));
        QCOMPARE(contentsOf(path("b.mgi")), record(41));
        QCOMPARE(contentsOf(path("c.mgi")), record(42));
        QCOMPARE(newFiles(), QStringList());
        QCOMPARE(mgi({"apply", "t.csv"}).status, 0);
        QCOMPARE(contentsOf(path("c.mgi")), withStrength(record(42), 9));
    }

    // A program that takes no lock and writes a file after the look under
    // the locks is found when that file is read again before its rename:
    // the renames stop there, the one case in which a table is not all or
    // nothing, and apply says what was replaced and which file changed.
    void aFileWrittenDuringTheRenamesStopsThemThere_data()
    {
        QTest::addColumn<bool>("bytes");
        QTest::newRow("a table of cells") << false;
        QTest::newRow("a table with Bytes") << true;
    }

    void aFileWrittenDuringTheRenamesStopsThemThere()
    {
        QFETCH(bool, bytes);
        const QStringList files{"a.mgi", "b.mgi", "c.mgi"};
        QByteArray csv = bytes ? "File,Strength,Bytes\n" : "File,Strength\n";
        for (int i = 0; i < files.size(); ++i) {
            write(files[i], record(quint32(110 + i)));
            csv += files[i].toUtf8() + ",9" + (bytes ? "," + record(quint32(110 + i)).toHex() : QByteArray()) + '\n';
        }
        write("t.csv", csv);
        MgiRun run;
        {
            HeldLock lock(m_dir->path());
            const auto apply = startMgi({"apply", "t.csv"});
            QVERIFY(waitForNewFiles(3));
            // In place, its time put back: no look at its status tells.
            struct stat before;
            QCOMPARE(::stat(QFile::encodeName(path("b.mgi")).constData(), &before), 0);
            QFile rival(path("b.mgi"));
            QVERIFY(rival.open(QIODevice::ReadWrite));
            QCOMPARE(rival.write(record(120)), 400);
            rival.close();
            const timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path("b.mgi")).constData(), times, 0), 0);
            lock.release();
            run = finished(*apply);
        }
        QCOMPARE(run.err,
                 "mgi: t.csv:3: File: " + canonical("b.mgi").toUtf8()
                     + " was changed by another program while the table was applied.\n"
                       "mgi: t.csv: the files of the rows before line 3 were replaced, that of line 3 and "
                       "those after it not ("
                     + (bytes ? "the Bytes of line 3 are stale now: a new table of its file takes the change "
                                "into account).\n"
                              : "the table run again finishes it, line 3 over the other program's change).\n"));
        QCOMPARE(run.status, 2);
        QCOMPARE(contentsOf(path("a.mgi")), withStrength(record(110), 9));
        QCOMPARE(contentsOf(path("b.mgi")), record(120));
        QCOMPARE(contentsOf(path("c.mgi")), record(112));
        QCOMPARE(newFiles(), QStringList());

        // Run again, a table with Bytes refuses the changed row, and so
        // writes nothing; one of cells finishes.
        const MgiRun again = mgi({"apply", "t.csv"});
        QCOMPARE(again.status, bytes ? 2 : 0);
        QCOMPARE(contentsOf(path("b.mgi")), bytes ? record(120) : withStrength(record(120), 9));
        QCOMPARE(contentsOf(path("c.mgi")), bytes ? record(112) : withStrength(record(112), 9));
    }

    // A row that holds a record's bytes whose file is not there is refused,
    // naming the file, unless --create: a record deleted or renamed since
    // the table was made is not made again, and a table applied in the
    // wrong folder makes nothing there. --force does not make it.
    void aRowOfARecordThatIsNotThereMakesNoFile()
    {
        for (const auto &[file, seed] : {std::pair("a.mgi", 90), {"b.mgi", 91}, {"c.mgi", 92}})
            write(file, record(quint32(seed)));
        QByteArray csv = "File,Strength,Bytes\n";
        for (const char *file : {"a.mgi", "b.mgi", "c.mgi"})
            csv += QByteArray(file) + ",9," + contentsOf(path(file)).toHex() + '\n';
        write("t.csv", csv);
        QVERIFY(QFile::remove(path("b.mgi")));
        QVERIFY(QFile::rename(path("c.mgi"), path("d.mgi")));
        const QByteArray refusal = "mgi: t.csv:3: File: b.mgi does not exist; its row holds a record's bytes: "
                                   "--create makes it, or empty its Bytes cell.\n"
                                   "mgi: t.csv:4: File: c.mgi does not exist; its row holds a record's bytes: "
                                   "--create makes it, or empty its Bytes cell.\n";
        for (const QStringList &options : {QStringList(), QStringList{"--force"}}) {
            const MgiRun run = mgi(QStringList{"apply", "t.csv"} + options);
            QCOMPARE(run.err, refusal);
            QCOMPARE(run.status, 2);
            QCOMPARE(entries(), (QStringList{"a.mgi", "d.mgi", "t.csv"}));
            QCOMPARE(contentsOf(path("a.mgi")), record(90));
        }

        // Piped into mgi in another folder: nothing is made there.
        QVERIFY(QDir(m_dir->path()).mkdir("elsewhere"));
        QProcess piped;
        piped.setWorkingDirectory(path("elsewhere"));
        piped.start(QStringLiteral(MGI_BINARY), {"apply", "-"});
        piped.write(csv);
        piped.closeWriteChannel();
        QVERIFY(piped.waitForFinished(30000));
        QCOMPARE(piped.exitCode(), 2);
        QCOMPARE(piped.readAllStandardError().count("does not exist; its row holds a record's bytes"), 3);
        QCOMPARE(entries("elsewhere"), QStringList());

        // A row with an empty Bytes cell starts from what is there: nothing.
        write("u.csv", "File,Strength,Bytes\nfresh.mgi,9,\n");
        QCOMPARE(mgi({"apply", "u.csv"}).status, 0);
        QCOMPARE(contentsOf(path("fresh.mgi")), withStrength(QByteArray(400, '\0'), 9));

        const MgiRun made = mgi({"apply", "t.csv", "--create"});
        QCOMPARE(made.err, QByteArray());
        QCOMPARE(made.status, 0);
        QCOMPARE(contentsOf(path("b.mgi")), withStrength(record(91), 9));
        QCOMPARE(contentsOf(path("c.mgi")), withStrength(record(92), 9));
        QCOMPARE(contentsOf(path("d.mgi")), record(92));
    }

    // nohup's inherited "ignore" of SIGHUP is kept: the terminal going away
    // does not end a table that runs under it.
    void nohupIsRespected()
    {
        write("a.mgi", record(100));
        write("t.csv", strengthTable({"a.mgi"}, 9));
        HeldLock lock(m_dir->path());
        QProcess apply;
        apply.setWorkingDirectory(m_dir->path());
        apply.start("nohup", {MGI_BINARY, "apply", "t.csv"});
        QVERIFY(apply.waitForStarted());
        QVERIFY(waitForNewFiles(1));
        QCOMPARE(::kill(pid_t(apply.processId()), SIGHUP), 0);
        QVERIFY(!apply.waitForFinished(500));
        lock.release();
        const MgiRun run = finished(apply);
        QCOMPARE(run.status, 0);
        QCOMPARE(contentsOf(path("a.mgi")), withStrength(record(100), 9));
    }

    // Waiting for a table on a pipe whose writer is idle, or at a terminal,
    // a signal ends apply within a second; it says so, and makes nothing.
    void aSignalEndsTheWaitForInput_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("terminal");
        QTest::newRow("an idle pipe, SIGINT") << int(SIGINT) << false;
        QTest::newRow("an idle pipe, SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("an idle pipe, SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("a terminal, Ctrl+C") << int(SIGINT) << true;
    }

    void aSignalEndsTheWaitForInput()
    {
        QFETCH(int, signal);
        QFETCH(bool, terminal);
        write("a.mgi", record(101));
        QProcess apply;
        apply.setWorkingDirectory(m_dir->path());
        int master = -1;
        if (terminal) {
            master = ::posix_openpt(O_RDWR | O_NOCTTY);
            QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
            const QByteArray terminalPath = ::ptsname(master);
            // The terminal is the program's own, as a shell's would be: Ctrl+C
            // typed there sends SIGINT to it.
            apply.setChildProcessModifier([terminalPath] {
                ::setsid();
                const int fd = ::open(terminalPath.constData(), O_RDWR);
                ::ioctl(fd, TIOCSCTTY, 0);
                ::dup2(fd, 0);
            });
        }
        apply.start(QStringLiteral(MGI_BINARY), {"apply", "-"});
        QVERIFY(apply.waitForStarted());
        if (terminal)
            QCOMPARE(::write(master, "File,Strength\n", 14), 14);
        else
            apply.write("File,Strength\n");
        QTest::qWait(300);
        QElapsedTimer clock;
        clock.start();
        if (terminal)
            QCOMPARE(::write(master, "\x03", 1), 1);
        else
            QCOMPARE(::kill(pid_t(apply.processId()), signal), 0);
        QVERIFY(apply.waitForFinished(5000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        if (master >= 0)
            ::close(master);
        QCOMPARE(apply.exitStatus(), QProcess::CrashExit);
        QCOMPARE(apply.readAllStandardError(), QByteArray("mgi: -: interrupted; nothing was written.\n"));
        QCOMPARE(entries(), QStringList{"a.mgi"});
    }

    // A set killed at any moment leaves at most its hidden new file, which
    // the next writer in the folder removes, while a running writer's is
    // kept; ended by a signal that can be caught, it leaves none.
    void aSetEndedPartWayLeavesNothingTheNextWriterKeeps_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << int(SIGKILL);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void aSetEndedPartWayLeavesNothingTheNextWriterKeeps()
    {
        QFETCH(int, signal);
        QStringList files;
        for (int i = 0; i < 300; ++i) {
            files += QStringLiteral("r%1.mgi").arg(i);
            write(files.constLast(), record(quint32(200 + i)));
        }
        const QString running = QStringLiteral(".mgi-new-%1-7").arg(::getpid());
        write(running, "a running writer's");
        bool leftOne = false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const auto set =
                startMgi(QStringList{"set"} + files + QStringList{"Strength=" + QString::number(attempt + 1)});
            QTest::qWait(50 + 20 * attempt);
            ::kill(pid_t(set->processId()), signal);
            QVERIFY(set->waitForFinished(5000));
            QCOMPARE(set->exitStatus(), QProcess::CrashExit);
            for (const QString &entry : entries())
                QVERIFY2(files.contains(entry) || entry == running || newFiles().contains(entry), qPrintable(entry));
            if (signal != SIGKILL)
                QCOMPARE(newFiles(), QStringList{running});
            leftOne = leftOne || newFiles().size() > 1;
            if (leftOne)
                break;
        }
        QCOMPARE(mgi({"set", "r0.mgi", "Price=5"}).status, 0);
        QCOMPARE(newFiles(), QStringList{running});
        if (signal == SIGKILL && !leftOne)
            QWARN("no kill came while a new file was there");
    }

private:
    static inline const QByteArray busy = " is busy: another program is writing records there";
};

QTEST_GUILESS_MAIN(MgiApplyTest)
#include "tst_mgiapply.moc"
