// mgi benchmark: `mgi show --json` over 10 000 and 100 000 generated records
// with the default name list, and the start-to-exit time of `mgi show` on one
// record against a QtCore program that prints one line, started in turn.
// Then `mgi table` of those records and `mgi apply` of the table with one
// cell changed in every row, against a plain program that reads the same
// files (for show and table) or reads and rewrites them as a Save does (for
// apply), with their peak memory at two sizes; and apply of a workbook of
// that table's rows against apply of the table.
// Each program is timed from the spawn to the end of its wait, its output
// dropped as a terminal or a pipe would take it.

#include "tests/bench/BenchStatistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr double manyRecordsTargetMs = 1000; // 10 000 records
constexpr double tenfoldTarget = 12;         // 100 000 records against 10 000
constexpr double startupTarget = 3;          // mgi show on one record against one printed line
constexpr double floorTarget = 3;           // table, apply and show --json against their floor
constexpr double workbookTarget = 2;        // apply of a workbook against apply of the CSV of its rows
constexpr int smallCount = 10'000;
constexpr int largeCount = 100'000;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Short names, so that 100 000 of them fit on one command line.
QString nameOf(int number)
{
    return QString::number(number, 36) + QStringLiteral(".mgi");
}

QStringList makeRecords(const QString &folder, int count)
{
    QRandomGenerator generator(count);
    QStringList names;
    QByteArray bytes(400, '\0');
    for (int i = 0; i < count; ++i) {
        for (char &b : bytes)
            b = char(generator.bounded(256));
        names.append(nameOf(i));
        writeFile(folder + u'/' + names.constLast(), bytes);
    }
    return names;
}

struct Run
{
    double ms = 0;
    double peakMiB = 0;
};

// From the start to the exit of the program, and its peak resident memory.
Run measuredRun(const QString &program, const QStringList &arguments, const QString &folder)
{
    // The child starts in the folder: a program named from here is found from here.
    std::vector<std::string> strings{QFileInfo(program).absoluteFilePath().toStdString()};
    for (const QString &argument : arguments)
        strings.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.toLocal8Bit().constData());
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + strings[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR)
            throw std::runtime_error("wait4");
    Run run{double(timer.nsecsElapsed()) / 1e6, double(usage.ru_maxrss) / 1024};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + strings[0] + " " + (strings.size() > 1 ? strings[1] : std::string()));
    return run;
}

double timedRun(const QString &program, const QStringList &arguments, const QString &folder)
{
    return measuredRun(program, arguments, folder).ms;
}

// The table with the Strength cell of every row changed (its lowest bit
// flipped), so that applying it rewrites every file, and applying the same
// edit to the table then made changes them back. A table's rows are its
// lines: mgi writes line breaks in names as \x0A. Line by line, so that
// this program's own peak memory stays small: a child's peak, as wait4
// reports it, is never below the peak of the program that started it.
void writeWithEveryRowChanged(const QString &tablePath, const QString &editedPath)
{
    QFile table(tablePath);
    QFile edited(editedPath);
    if (!table.open(QIODevice::ReadOnly) || !edited.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot edit " + tablePath.toStdString());
    const QByteArray headerLine = table.readLine();
    const int column = int(headerLine.trimmed().split(',').indexOf("Strength"));
    if (column < 0)
        throw std::runtime_error("no Strength column");
    edited.write(headerLine);
    while (!table.atEnd()) {
        const QByteArray line = table.readLine();
        if (line.trimmed().isEmpty())
            continue;
        qsizetype start = 0;
        int cell = 0;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size() && cell < column; ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == ',' && !quoted && ++cell == column)
                start = i + 1;
        }
        const qsizetype end = line.indexOf(',', start);
        const int value = line.mid(start, end - start).toInt();
        edited.write(line.left(start) + QByteArray::number(value ^ 1) + line.mid(end));
    }
}

double mib(qint64 bytes)
{
    return double(bytes) / (1024 * 1024);
}

struct TableResult
{
    std::vector<double> command; // table or apply
    std::vector<double> floor;   // reading, or reading and rewriting
    double peakMiB = 0;
    qint64 tableBytes = 0;
};

QStringList tableArguments(const QStringList &files)
{
    return QStringList{QStringLiteral("table"), QStringLiteral("-o"), QStringLiteral("table.csv")} + files;
}

// mgi table of the files, each round beside the floor of reading them.
TableResult measureTable(const QString &mgi, const QString &floor, const QString &folder, const QStringList &files,
                         int rounds)
{
    TableResult result;
    const QStringList read = QStringList{QStringLiteral("read")} + files;
    timedRun(floor, read, folder);
    for (int r = 0; r < rounds; ++r) {
        const Run run = measuredRun(mgi, tableArguments(files), folder);
        result.command.push_back(run.ms);
        result.peakMiB = std::max(result.peakMiB, run.peakMiB);
        result.floor.push_back(timedRun(floor, read, folder));
    }
    result.tableBytes = QFileInfo(folder + QStringLiteral("/table.csv")).size();
    return result;
}

// mgi apply of a table of the files with a cell of every row changed, each
// round beside the floor of reading and rewriting them. Each apply turns the
// files into what the other table was made from, so every round writes every
// file and finds it as its table has it.
TableResult measureApply(const QString &mgi, const QString &floor, const QString &folder, const QStringList &files,
                         int rounds)
{
    TableResult result;
    const QString table = folder + QStringLiteral("/table.csv");
    const QString edited[2] = {folder + QStringLiteral("/edited0.csv"), folder + QStringLiteral("/edited1.csv")};
    measuredRun(mgi, tableArguments(files), folder);
    writeWithEveryRowChanged(table, edited[0]);
    result.tableBytes = QFileInfo(edited[0]).size();
    measuredRun(mgi, {QStringLiteral("apply"), edited[0]}, folder);
    measuredRun(mgi, tableArguments(files), folder);
    writeWithEveryRowChanged(table, edited[1]);
    const QStringList rewrite = QStringList{QStringLiteral("rewrite")} + files;
    for (int r = 0; r < rounds; ++r) {
        const Run run = measuredRun(mgi, {QStringLiteral("apply"), edited[(r + 1) % 2]}, folder);
        result.command.push_back(run.ms);
        result.peakMiB = std::max(result.peakMiB, run.peakMiB);
        result.floor.push_back(timedRun(floor, rewrite, folder));
    }
    return result;
}

// mgi apply of a workbook against apply of the CSV of the same rows, turn
// about, every row changed: the CSV takes the files one way, the workbook
// back. The workbooks are made by table-workbook, beside record-floor.
struct WorkbookResult
{
    std::vector<double> csv;
    std::vector<double> workbook;
    double csvPeakMiB = 0;
    double workbookPeakMiB = 0;
    qint64 workbookBytes = 0;
};

WorkbookResult measureWorkbookApply(const QString &mgi, const QString &floor, const QString &folder,
                                    const QStringList &files, int rounds)
{
    const QString converter = QFileInfo(floor).dir().filePath(QStringLiteral("table-workbook"));
    const QString table = folder + QStringLiteral("/table.csv");
    const QString edited[2] = {folder + QStringLiteral("/edited0.csv"), folder + QStringLiteral("/edited1.csv")};
    const QString workbook = folder + QStringLiteral("/edited0.xlsx");
    measuredRun(mgi, tableArguments(files), folder);
    writeWithEveryRowChanged(table, edited[0]);
    measuredRun(converter, {edited[0], workbook}, folder);
    measuredRun(mgi, {QStringLiteral("apply"), edited[0]}, folder);
    measuredRun(mgi, tableArguments(files), folder);
    writeWithEveryRowChanged(table, edited[1]);
    WorkbookResult result;
    result.workbookBytes = QFileInfo(workbook).size();
    for (int r = 0; r < rounds; ++r) {
        const Run csv = measuredRun(mgi, {QStringLiteral("apply"), edited[1]}, folder);
        result.csv.push_back(csv.ms);
        result.csvPeakMiB = std::max(result.csvPeakMiB, csv.peakMiB);
        const Run xlsx = measuredRun(mgi, {QStringLiteral("apply"), workbook}, folder);
        result.workbook.push_back(xlsx.ms);
        result.workbookPeakMiB = std::max(result.workbookPeakMiB, xlsx.peakMiB);
    }
    return result;
}

void printTableRow(const char *what, qsizetype count, const TableResult &result, const char *floor)
{
    std::printf("  %s, %6lld records: %9.1f ms (%9.1f), peak %6.1f MiB, table %6.1f MiB; %s %9.1f ms (%9.1f)\n", what,
                qlonglong(count), medianOf(result.command), minimumOf(result.command), result.peakMiB,
                mib(result.tableBytes), floor, medianOf(result.floor), minimumOf(result.floor));
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

// bench-mgi MGI PRINT-ONE-LINE RECORD-FLOOR DATA.TXT [RUNS [APPLY-RECORDS]]
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5) {
        std::fprintf(stderr, "usage: bench-mgi MGI PRINT-ONE-LINE RECORD-FLOOR DATA.TXT [RUNS [APPLY-RECORDS]]\n");
        return 2;
    }
    const QString mgi = arguments[1];
    const QString oneLine = arguments[2];
    const QString floor = arguments[3];
    const QString nameList = arguments[4];
    const int runs = arguments.size() > 5 ? std::max(1, arguments[5].toInt()) : 20;
    // Every file apply writes is flushed to the disk, which costs what the
    // disk takes; on a slow one fewer records keep the run short.
    const int applyCount = arguments.size() > 6 ? std::clamp(arguments[6].toInt(), 10, largeCount) : largeCount;
    try {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("cannot make a temporary folder");
        QFile::copy(nameList, dir.filePath(QStringLiteral("Data.txt")));

        std::printf("mgi, %d runs of each after one not counted (median, minimum)\n", runs);
        std::vector<double> many[2];
        const int counts[2] = {smallCount, largeCount};
        QString folders[2];
        QStringList filesOf[2];
        for (int c = 0; c < 2; ++c) {
            const QString folder = folders[c] = dir.filePath(QString::number(counts[c]));
            QDir().mkpath(folder);
            QFile::copy(nameList, folder + QStringLiteral("/Data.txt"));
            const QStringList files = filesOf[c] = makeRecords(folder, counts[c]);
            const QStringList show = QStringList{QStringLiteral("show"), QStringLiteral("--json")} + files;
            // The large run costs seconds; a few rounds settle its median.
            const int rounds = c == 0 ? runs : std::max(1, runs / 4);
            timedRun(mgi, show, folder);
            for (int r = 0; r < rounds; ++r)
                many[c].push_back(timedRun(mgi, show, folder));
            std::printf("  show --json, %6d records: %9.1f ms (%9.1f), %5.1f us a record\n", counts[c],
                        medianOf(many[c]), minimumOf(many[c]), medianOf(many[c]) * 1000 / counts[c]);
        }

        const QString one = QStringLiteral("10000/") + nameOf(0);
        std::vector<double> showOne;
        std::vector<double> printOne;
        timedRun(mgi, {QStringLiteral("show"), one}, dir.path());
        timedRun(oneLine, {}, dir.path());
        for (int r = 0; r < runs; ++r) {
            showOne.push_back(timedRun(mgi, {QStringLiteral("show"), one}, dir.path()));
            printOne.push_back(timedRun(oneLine, {}, dir.path()));
        }
        std::printf("  start to exit: mgi show, one record %7.2f ms (%7.2f); one printed line %7.2f ms (%7.2f)\n",
                    medianOf(showOne), minimumOf(showOne), medianOf(printOne), minimumOf(printOne));

        // Table and apply at two sizes: what they hold beyond the table
        // must not grow with the number of records.
        TableResult tables[2];
        for (int c = 0; c < 2; ++c) {
            tables[c] = measureTable(mgi, floor, folders[c], filesOf[c], c == 0 ? std::max(3, runs / 4) : std::max(1, runs / 8));
            printTableRow("table", counts[c], tables[c], "reading");
        }
        const int applyCounts[2] = {std::max(1, applyCount / 10), applyCount};
        TableResult applies[2];
        for (int c = 0; c < 2; ++c) {
            applies[c] = measureApply(mgi, floor, folders[1], filesOf[1].mid(0, applyCounts[c]), c == 0 ? 3 : 1);
            printTableRow("apply", applyCounts[c], applies[c], "reading and rewriting");
        }

        const WorkbookResult workbook =
            measureWorkbookApply(mgi, floor, folders[1], filesOf[1].mid(0, applyCounts[1]), std::max(1, runs / 8));
        std::printf("  apply of a workbook, %6d records: %9.1f ms (%9.1f), peak %6.1f MiB, workbook %6.1f MiB; "
                    "of its CSV %9.1f ms (%9.1f), peak %6.1f MiB\n",
                    applyCounts[1], medianOf(workbook.workbook), minimumOf(workbook.workbook), workbook.workbookPeakMiB,
                    mib(workbook.workbookBytes), medianOf(workbook.csv), minimumOf(workbook.csv), workbook.csvPeakMiB);

        const double small = medianOf(many[0]);
        const double growth = medianOf(many[1]) / small;
        const double startup = medianOf(showOne) / medianOf(printOne);
        std::printf("\n  show --json, 10 000 records: %7.1f ms  (target <= %.0f ms)   %s\n", small, manyRecordsTargetMs,
                    verdict(small <= manyRecordsTargetMs));
        std::printf("  100 000 against 10 000 records: x%.2f  (target <= x%.0f)   %s\n", growth, tenfoldTarget,
                    verdict(growth <= tenfoldTarget));
        std::printf("  mgi show against one printed line: x%.2f  (target <= x%.0f)   %s\n", startup, startupTarget,
                    verdict(startup <= startupTarget));

        const auto judgeFloor = [](const char *what, qsizetype count, const TableResult &result, double command,
                                   const char *floorName) {
            const double ratio = command / medianOf(result.floor);
            std::printf("  %s, %lld records, against %s them: x%.2f  (target <= x%.0f)   %s\n", what, qlonglong(count),
                        floorName, ratio, floorTarget, verdict(ratio <= floorTarget));
        };
        judgeFloor("table", counts[1], tables[1], medianOf(tables[1].command), "reading");
        judgeFloor("apply", applyCounts[1], applies[1], medianOf(applies[1].command), "reading and rewriting");
        judgeFloor("show --json", counts[1], tables[1], medianOf(many[1]), "reading");
        const auto judgeMemory = [](const char *what, const TableResult results[2]) {
            const double grown = results[1].peakMiB - results[0].peakMiB;
            const double table = mib(results[1].tableBytes - results[0].tableBytes);
            std::printf("  %s peak memory grows %.1f MiB, its table %.1f MiB  (target: no more than the table)   %s\n",
                        what, grown, table, verdict(grown <= table));
        };
        const double workbookRatio = medianOf(workbook.workbook) / medianOf(workbook.csv);
        std::printf("  apply of a workbook, %d records, against apply of its CSV: x%.2f  (target <= x%.0f)   %s\n",
                    applyCounts[1], workbookRatio, workbookTarget, verdict(workbookRatio <= workbookTarget));
        judgeMemory("table", tables);
        judgeMemory("apply", applies);
        rusage own{};
        getrusage(RUSAGE_SELF, &own);
        std::printf("  (a peak below %.1f MiB, this program's own, cannot be told from it)\n", double(own.ru_maxrss) / 1024);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench-mgi: %s\n", error.what());
        return 1;
    }
}
