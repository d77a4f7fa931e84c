// Load and Save benchmark. Each command is timed on a real main window,
// without its modal file dialog: the editing core's operations that Load and
// Save call once their dialog has been answered (read and show, store and
// write), over the window's own controls and name list, in the same order. The name lists are the
// default one and generated ones of growing length.

#include "lists/CodedLists.h"
#include "lists/ListCodes.h"
#include "session/ItemSession.h"
#include "tests/bench/BenchStatistics.h"
#include "tests/bench/GeneratedNameList.h"
#include "ui/Unit1.h"
#include "ui/WindowCodedListView.h"
#include "ui/WindowFieldView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr double smallListTargetMs = 5;
constexpr double largeListTargetMs = 500;
constexpr int largeListLines = 100'000;
// A 10x longer list may cost somewhat more than 10x before the growth counts
// as worse than linear: a long list no longer fits the caches, and timings of
// a busy machine wobble. Work that grows with the square of the list shows
// as far more (the coded lists' match once gave x55).
constexpr double linearGrowthLimit = 15;

const char *const loadSteps[] = {"read", "show"};
const char *const saveSteps[] = {"store", "write"};

template <typename Step>
double msOf(Step &&step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Repeated timings of one command: per step and in total, one entry a round.
struct CommandTimes
{
    std::vector<std::vector<double>> steps;
    std::vector<double> total;

    void add(const std::vector<double> &round)
    {
        steps.resize(round.size());
        double sum = 0;
        for (std::size_t i = 0; i < round.size(); ++i) {
            steps[i].push_back(round[i]);
            sum += round[i];
        }
        total.push_back(sum);
    }
};

struct ListResult
{
    QString label;
    int lines = 0;
    CommandTimes load;
    CommandTimes save;
    std::vector<double> repaintMs;  // the window catching up after a Load
    std::vector<double> listReadMs; // the name list read once at start-up
    std::vector<double> flushMs;    // 400 bytes written and flushed, nothing else
};

// A record whose coded bytes all have lines in every list, so that matching
// does its full work; the other bytes are a fixed pattern.
QByteArray benchItemBytes()
{
    QByteArray bytes(itemRecordSize, '\0');
    quint32 state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    bytes.replace(89, 16, QByteArray("Rusty dagger\0\0\0\0", 16));
    bytes.replace(153, 16, QByteArray("Dagger of Dawn\0\0", 16));
    bytes[84] = 1; // identified
    bytes[88] = 1; // quality
    for (const CodedList &list : codedLists())
        bytes[list.offset()] = list.form == CodeForm::Decimal ? 2 : 3;
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// What the disk asks of any save that makes sure its bytes are stored: the
// floor under the write step.
void flushAlone(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray bytes(itemRecordSize, 'x');
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const bool stored = fd >= 0 && ::write(fd, bytes.constData(), bytes.size()) == bytes.size() && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    ::unlink(name.constData());
    if (!stored)
        throw std::runtime_error("cannot write and flush " + path.toStdString());
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void waitUntilExposed(QWidget &window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000)
            throw std::runtime_error("the main window was never exposed");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settle();
}

// The operations the window calls for Load and Save, run by an editing core
// of the bench's over the window's controls and name list.
std::vector<double> loadRound(const TForm1 &form, ItemSession &session, const QString &itemPath)
{
    WindowFieldView fields(form.fieldControls());
    WindowCodedListView codedListView(form.fieldControls());
    // Braced lists run left to right: the operations in loadItem's order.
    return {
        msOf([&] { session.readItem(itemPath); }),
        msOf([&] { session.showItem(fields, codedListView); }),
    };
}

std::vector<double> saveRound(const TForm1 &form, ItemSession &session, const QString &savePath)
{
    const WindowFieldView fields(form.fieldControls());
    const WindowCodedListView codedListView(form.fieldControls());
    return {
        msOf([&] { session.storeItem(fields, codedListView); }),
        msOf([&] { session.writeItem(savePath); }),
    };
}

// A benchmark that matched nothing would time the cheap path only.
void checkEveryListMatched(const TForm1 &form, const ItemRecord &record)
{
    for (const CodedList &list : codedLists()) {
        const QString text = form.fieldControls().list(list.recordField())->currentText();
        const QString code = list.form == CodeForm::Decimal ? QStringLiteral("0%1").arg(record[list.offset()])
                                                            : CodeToHex(record[list.offset()]);
        if (!text.startsWith(code))
            throw std::runtime_error(std::string("the Load matched no line in ") + list.recordField().key);
    }
}

ListResult measure(const QString &label, const QByteArray &nameList, int rounds)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    writeFile(dir.filePath(QString::fromLatin1(ItemSession::defaultNameListFile)), nameList);
    const QString itemPath = dir.filePath(QStringLiteral("item.mgi"));
    const QString savePath = dir.filePath(QStringLiteral("saved.mgi"));
    writeFile(itemPath, benchItemBytes());

    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path()); // the window reads its name list from here
    ListResult result{label, 0, {}, {}, {}, {}, {}};
    {
        TForm1 form;
        result.lines = int(form.nameList().count());
        form.show();
        waitUntilExposed(form);

        ItemSession session;
        session.readNameList(QString::fromLatin1(ItemSession::defaultNameListFile));
        // The first round of each is not counted: it warms caches and
        // allocators that every later Load in a session finds warm.
        loadRound(form, session, itemPath);
        checkEveryListMatched(form, session.itemData());
        saveRound(form, session, savePath);
        for (int round = 0; round < rounds; ++round) {
            result.load.add(loadRound(form, session, itemPath));
            // Not part of the command: what the event loop does once it is back.
            result.repaintMs.push_back(msOf(settle));
            result.save.add(saveRound(form, session, savePath));
            result.flushMs.push_back(msOf([&] { flushAlone(dir.filePath(QStringLiteral("flush.bin"))); }));
            result.listReadMs.push_back(msOf([] {
                LineList list;
                list.loadFromFile(QString::fromLatin1(ItemSession::defaultNameListFile));
            }));
        }
    }
    QDir::setCurrent(previousDir);
    return result;
}

QString withThousands(int number)
{
    QString digits = QString::number(number);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

void printSummary(const std::vector<ListResult> &results)
{
    std::printf("  %-10s %8s | %-22s %9s | %-22s | %-12s | %s\n", "list", "lines", "Load median (min)", "per line",
                "Save median (min)", "then repaint", "list read at start-up");
    for (const ListResult &r : results) {
        const double load = medianOf(r.load.total);
        std::printf("  %-10s %8s | %9.3f (%8.3f) ms %6.2f us | %9.3f (%8.3f) ms | %9.3f ms | %9.3f ms\n",
                    qPrintable(r.label), qPrintable(withThousands(r.lines)), load, minimumOf(r.load.total),
                    load * 1000 / r.lines, medianOf(r.save.total), minimumOf(r.save.total), medianOf(r.repaintMs),
                    medianOf(r.listReadMs));
    }
}

// One column per step; `extra` adds one more that is not part of the command.
template <std::size_t stepCount>
void printSteps(const char *command, const char *const (&names)[stepCount], const std::vector<ListResult> &results,
                CommandTimes ListResult::*times, const char *extraName = nullptr,
                std::vector<double> ListResult::*extra = nullptr)
{
    std::printf("  %-10s %8s |", command, "lines");
    for (const char *name : names)
        std::printf(" %10s", name);
    if (extra)
        std::printf(" | %s", extraName);
    std::printf("   (median ms)\n");
    for (const ListResult &r : results) {
        std::printf("  %-10s %8s |", qPrintable(r.label), qPrintable(withThousands(r.lines)));
        for (const std::vector<double> &step : (r.*times).steps)
            std::printf(" %10.3f", medianOf(step));
        if (extra)
            std::printf(" | %10.3f", medianOf(r.*extra));
        std::printf("\n");
    }
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// How much the median cost grows from one generated list to the next,
// scaled to ten times the lines: 10 is linear, 100 quadratic.
double growthPerTenfold(const ListResult &shorter, const ListResult &longer, CommandTimes ListResult::*times)
{
    const double costRatio = medianOf((longer.*times).total) / medianOf((shorter.*times).total);
    const double lineRatio = double(longer.lines) / shorter.lines;
    return std::pow(costRatio, std::log(10.0) / std::log(lineRatio));
}

void printTargets(const char *command, const std::vector<ListResult> &results, CommandTimes ListResult::*times)
{
    const double small = medianOf((results.front().*times).total);
    std::printf("  %-4s default list:    %9.3f ms  (target <= %.0f ms)    %s\n", command, small, smallListTargetMs,
                verdict(small <= smallListTargetMs));
    for (const ListResult &r : results) {
        if (r.lines != largeListLines)
            continue;
        const double large = medianOf((r.*times).total);
        std::printf("  %-4s %s lines: %9.3f ms  (target <= %.0f ms)  %s\n", command, qPrintable(withThousands(r.lines)),
                    large, largeListTargetMs, verdict(large <= largeListTargetMs));
    }
    // The default list comes first; the growth is read off the generated ones.
    for (std::size_t i = 2; i < results.size(); ++i) {
        const double growth = growthPerTenfold(results[i - 1], results[i], times);
        std::printf("  %-4s %s -> %s lines: x%.2f per 10x lines  (linear: <= x%.0f)  %s\n", command,
                    qPrintable(withThousands(results[i - 1].lines)), qPrintable(withThousands(results[i].lines)),
                    growth, linearGrowthLimit, verdict(growth <= linearGrowthLimit));
    }
}

struct Options
{
    int rounds = 9;
    QList<int> generatedLines{1'000, 10'000, largeListLines};
    QString defaultList = QStringLiteral(MGIEDIT_DEFAULT_NAME_LIST);
};

// --rounds N, --lines N,N,... (the generated lists; a single one is handy
// under a profiler), --default-list PATH.
Options parseOptions(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &name = arguments[i];
        const QString &value = arguments[i + 1];
        if (name == u"--rounds") {
            options.rounds = std::max(1, value.toInt());
        } else if (name == u"--lines") {
            options.generatedLines.clear();
            for (const QString &count : value.split(u','))
                options.generatedLines.append(count.toInt());
        } else if (name == u"--default-list") {
            options.defaultList = value;
        } else {
            throw std::runtime_error("unknown option " + name.toStdString());
        }
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    try {
        const Options options = parseOptions(QCoreApplication::arguments());
        const int rounds = options.rounds;
        const QByteArray defaultList = readFile(options.defaultList);

        std::vector<ListResult> results;
        results.push_back(measure(QStringLiteral("Data.txt"), defaultList, rounds));
        for (int lines : options.generatedLines)
            results.push_back(measure(QStringLiteral("generated"), generatedNameList(defaultList, lines), rounds));

        std::printf("Load and Save on the main window, platform %s, %d rounds each after one not counted\n",
                    qPrintable(QGuiApplication::platformName()), rounds);
        printSummary(results);
        std::printf("\n");
        printSteps("Load steps", loadSteps, results, &ListResult::load);
        printSteps("Save steps", saveSteps, results, &ListResult::save, "disk flush alone", &ListResult::flushMs);
        std::printf("\n");
        printTargets("Load", results, &ListResult::load);
        printTargets("Save", results, &ListResult::save);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench-loadsave: %s\n", error.what());
        return 1;
    }
}
