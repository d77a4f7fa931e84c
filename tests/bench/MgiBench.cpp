// mgi benchmark: `mgi show --json` over 10 000 and 100 000 generated records
// with the default name list, and the start-to-exit time of `mgi show` on one
// record against a QtCore program that prints one line, started in turn.
// Then `mgi table` of those records (as CSV, and as a workbook against the
// CSV) and `mgi apply` of the table with one
// cell changed in every row, against a plain program that reads the same
// files (for show and table) or reads and rewrites them as a Save does (for
// apply), with their peak memory at two sizes; `mgi apply` of a table
// with 200 000 empty lines against one with 20 000; and apply of a workbook
// of that table's rows against apply of the table.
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
constexpr double floorTarget = 3;            // table and show --json against their floor
constexpr double workbookTarget = 3;         // table -o x.xlsx against table -o x.csv
// The workbook's peak memory may grow from 10 000 to 100 000 records by what
// the CSV table's grows (the list of files, which both hold) and this much.
constexpr double flatTargetMiB = 1;
constexpr double applyTarget = 1.2;     // apply writing every row against reading and rewriting them
constexpr double unchangedTarget = 1.5; // apply of an unchanged table against cat of its files
constexpr double flatTarget = 1.25;     // apply's peak memory at 100 000 rows against 10 000
constexpr int applyTimedCount = 20'000;
constexpr double emptyLinesTarget = 10;   // apply of 200 000 empty lines against 20 000
constexpr double workbookApplyTarget = 2; // apply of a workbook against apply of the CSV of its rows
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

QStringList tableArguments(const QStringList &files, const QString &out = QStringLiteral("table.csv"))
{
    return QStringList{QStringLiteral("table"), QStringLiteral("-o"), out} + files;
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

// mgi table -o of a workbook of the files, each round beside the CSV table
// of them: the floor is mgi's own CSV.
TableResult measureWorkbook(const QString &mgi, const QString &folder, const QStringList &files, int rounds)
{
    TableResult result;
    const QStringList workbook = tableArguments(files, QStringLiteral("table.xlsx"));
    timedRun(mgi, workbook, folder);
    for (int r = 0; r < rounds; ++r) {
        const Run run = measuredRun(mgi, workbook, folder);
        result.command.push_back(run.ms);
        result.peakMiB = std::max(result.peakMiB, run.peakMiB);
        result.floor.push_back(timedRun(mgi, tableArguments(files), folder));
    }
    result.tableBytes = QFileInfo(folder + QStringLiteral("/table.xlsx")).size();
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

// mgi apply of the table as it was made, which writes nothing, each round
// beside cat of the files: reading them is all either must do.
TableResult measureUnchanged(const QString &mgi, const QString &folder, const QStringList &files, int rounds)
{
    TableResult result;
    measuredRun(mgi, tableArguments(files), folder);
    result.tableBytes = QFileInfo(folder + QStringLiteral("/table.csv")).size();
    const QStringList apply{QStringLiteral("apply"), QStringLiteral("table.csv")};
    measuredRun(mgi, apply, folder);
    for (int r = 0; r < rounds; ++r) {
        const Run run = measuredRun(mgi, apply, folder);
        result.command.push_back(run.ms);
        result.peakMiB = std::max(result.peakMiB, run.peakMiB);
        result.floor.push_back(timedRun(QStringLiteral("/bin/cat"), files, folder));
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

// mgi apply --dry-run of a table of two rows with `count` empty lines
// between them, CR LF and LF: reading is to be linear in them too.
std::vector<double> measureEmptyLines(const QString &mgi, const QString &folder, const QStringList &files, int count,
                                      int rounds)
{
    const QString table = folder + QStringLiteral("/empty%1.csv").arg(count);
    QByteArray empty;
    for (int i = 0; i < count; ++i)
        empty += i % 2 ? "\n" : "\r\n";
    writeFile(table, "File,Strength\r\n" + files[0].toUtf8() + ",1\r\n" + empty + files[1].toUtf8() + ",2\r\n");
    std::vector<double> times;
    timedRun(mgi, {QStringLiteral("apply"), table, QStringLiteral("--dry-run")}, folder);
    for (int r = 0; r < rounds; ++r)
        times.push_back(timedRun(mgi, {QStringLiteral("apply"), table, QStringLiteral("--dry-run")}, folder));
    return times;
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
            tables[c] = measureTable(mgi, floor, folders[c], filesOf[c],
                                     c == 0 ? std::max(3, runs / 4) : std::max(1, runs / 8));
            printTableRow("table", counts[c], tables[c], "reading");
        }
        TableResult workbooks[2];
        for (int c = 0; c < 2; ++c) {
            workbooks[c] =
                measureWorkbook(mgi, folders[c], filesOf[c], c == 0 ? std::max(3, runs / 4) : std::max(1, runs / 8));
            printTableRow("table -o x.xlsx", counts[c], workbooks[c], "table -o x.csv");
        }
        const int applyCounts[2] = {std::max(1, applyCount / 10), applyCount};
        TableResult applies[2];
        for (int c = 0; c < 2; ++c) {
            applies[c] = measureApply(mgi, floor, folders[1], filesOf[1].mid(0, applyCounts[c]), c == 0 ? 3 : 1);
            printTableRow("apply", applyCounts[c], applies[c], "reading and rewriting");
        }
        const int timedCount = std::min(applyCount, applyTimedCount);
        const TableResult timedApply =
            measureApply(mgi, floor, folders[1], filesOf[1].mid(0, timedCount), std::max(3, runs / 4));
        printTableRow("apply", timedCount, timedApply, "reading and rewriting");
        const TableResult unchanged = measureUnchanged(mgi, folders[1], filesOf[1], std::max(3, runs / 4));
        printTableRow("apply unchanged", counts[1], unchanged, "cat");

        std::vector<double> emptyLines[2];
        for (int c = 0; c < 2; ++c) {
            const int count = c == 0 ? 20'000 : 200'000;
            emptyLines[c] = measureEmptyLines(mgi, folders[0], filesOf[0], count, std::max(3, runs / 4));
            std::printf("  apply, %6d empty lines: %9.1f ms (%9.1f)\n", count, medianOf(emptyLines[c]),
                        minimumOf(emptyLines[c]));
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
        const auto judgeRatio = [](const char *what, qsizetype count, const TableResult &result, double target,
                                   const char *floorName) {
            const double ratio = medianOf(result.command) / medianOf(result.floor);
            std::printf("  %s, %lld records, against %s: x%.2f  (target <= x%.2f)   %s\n", what, qlonglong(count),
                        floorName, ratio, target, verdict(ratio <= target));
        };
        judgeRatio("apply", timedCount, timedApply, applyTarget, "reading and rewriting them one by one");
        judgeRatio("apply of an unchanged table", counts[1], unchanged, unchangedTarget, "cat of its files");
        judgeFloor("show --json", counts[1], tables[1], medianOf(many[1]), "reading");
        const auto judgeMemory = [](const char *what, const TableResult results[2]) {
            const double grown = results[1].peakMiB - results[0].peakMiB;
            const double table = mib(results[1].tableBytes - results[0].tableBytes);
            std::printf("  %s peak memory grows %.1f MiB, its table %.1f MiB  (target: no more than the table)   %s\n",
                        what, grown, table, verdict(grown <= table));
        };
        const double emptyGrowth = medianOf(emptyLines[1]) / medianOf(emptyLines[0]);
        std::printf("  apply, 200 000 against 20 000 empty lines: x%.2f  (target <= x%.0f)   %s\n", emptyGrowth,
                    emptyLinesTarget, verdict(emptyGrowth <= emptyLinesTarget));
        const double workbookApplyRatio = medianOf(workbook.workbook) / medianOf(workbook.csv);
        std::printf("  apply of a workbook, %d records, against apply of its CSV: x%.2f  (target <= x%.0f)   %s\n",
                    applyCounts[1], workbookApplyRatio, workbookApplyTarget,
                    verdict(workbookApplyRatio <= workbookApplyTarget));
        judgeMemory("table", tables);
        for (int c = 0; c < 2; ++c) {
            const double workbookRatio = medianOf(workbooks[c].command) / medianOf(workbooks[c].floor);
            std::printf("  table -o x.xlsx, %d records, against table -o x.csv: x%.2f  (target <= x%.0f)   %s\n",
                        counts[c], workbookRatio, workbookTarget, verdict(workbookRatio <= workbookTarget));
        }
        const double workbookGrowth = workbooks[1].peakMiB - workbooks[0].peakMiB;
        const double csvGrowth = tables[1].peakMiB - tables[0].peakMiB;
        std::printf("  table -o x.xlsx peak memory grows %.1f MiB, the CSV table's %.1f MiB  (target: no more than "
                    "%.0f MiB beyond it)   %s\n",
                    workbookGrowth, csvGrowth, flatTargetMiB, verdict(workbookGrowth <= csvGrowth + flatTargetMiB));
        judgeMemory("apply", applies);
        const double flat = applies[1].peakMiB / applies[0].peakMiB;
        std::printf("  apply peak memory, %d rows against %d: x%.2f  (target <= x%.2f, flat)   %s\n", applyCounts[1],
                    applyCounts[0], flat, flatTarget, verdict(flat <= flatTarget));
        rusage own{};
        getrusage(RUSAGE_SELF, &own);
        std::printf("  (a peak below %.1f MiB, this program's own, cannot be told from it)\n",
                    double(own.ru_maxrss) / 1024);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench-mgi: %s\n", error.what());
        return 1;
    }
}
