// mgi benchmark: `mgi show --json` over 10 000 and 100 000 generated records
// with the default name list, and the start-to-exit time of `mgi show` on one
// record against a QtCore program that prints one line, started in turn.
// Each program is timed from the spawn to the end of its wait, its output
// read and dropped as a terminal or a pipe would take it.

#include "tests/bench/BenchStatistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr double manyRecordsTargetMs = 1000; // 10 000 records
constexpr double tenfoldTarget = 12;         // 100 000 records against 10 000
constexpr double startupTarget = 3;          // mgi show on one record against one printed line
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

// Milliseconds from the start to the exit of the program.
double timedRun(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(600'000) || process.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("did not finish: " + program.toStdString());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (process.exitCode() != 0)
        throw std::runtime_error("failed: " + program.toStdString() + " "
                                 + process.readAllStandardError().toStdString());
    return ms;
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

// mgi-bench MGI PRINT-ONE-LINE DATA.TXT [RUNS]
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: bench-mgi MGI PRINT-ONE-LINE DATA.TXT [RUNS]\n");
        return 2;
    }
    const QString mgi = arguments[1];
    const QString oneLine = arguments[2];
    const int runs = arguments.size() > 4 ? std::max(1, arguments[4].toInt()) : 20;
    try {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("cannot make a temporary folder");
        QFile::copy(arguments[3], dir.filePath(QStringLiteral("Data.txt")));

        std::printf("mgi, %d runs of each after one not counted (median, minimum)\n", runs);
        std::vector<double> many[2];
        const int counts[2] = {smallCount, largeCount};
        for (int c = 0; c < 2; ++c) {
            const QString folder = dir.filePath(QString::number(counts[c]));
            QDir().mkpath(folder);
            QFile::copy(arguments[3], folder + QStringLiteral("/Data.txt"));
            const QStringList files = makeRecords(folder, counts[c]);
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

        const double small = medianOf(many[0]);
        const double growth = medianOf(many[1]) / small;
        const double startup = medianOf(showOne) / medianOf(printOne);
        std::printf("\n  show --json, 10 000 records: %7.1f ms  (target <= %.0f ms)   %s\n", small, manyRecordsTargetMs,
                    verdict(small <= manyRecordsTargetMs));
        std::printf("  100 000 against 10 000 records: x%.2f  (target <= x%.0f)   %s\n", growth, tenfoldTarget,
                    verdict(growth <= tenfoldTarget));
        std::printf("  mgi show against one printed line: x%.2f  (target <= x%.0f)   %s\n", startup, startupTarget,
                    verdict(startup <= startupTarget));
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench-mgi: %s\n", error.what());
        return 1;
    }
}
