// Start-up benchmark: launches the probed editor, the bare Qt window, the
// bare window with one label and the main window's controls alone in turn,
// each run with the launch time handed in, and compares the editor's time to
// the first exposed window and its peak resident memory with both floors and
// with its own controls. Plain C++ and POSIX, so the driver itself loads
// nothing the programs could share.

#include "tests/bench/BenchStatistics.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Against the bare window, and against the window's own controls made alone:
// what the editor may add to the controls it must show. The window with text
// is reported without a target, since the controls alone already take more
// than a tenth over it (see CONTRIBUTING.md).
constexpr double startupTarget = 1.5;
constexpr double memoryTarget = 1.3;
constexpr double startupTargetOverControls = 1.03;
constexpr double memoryTargetOverControls = 1.03;
constexpr int reportTimeoutMs = 30'000;

struct Program
{
    std::string label;
    std::string path;
    std::string expectedWindow; // the window that must be the first one shown
};

struct RunResult
{
    double exposeMs;
    double peakRssMiB;
};

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::runtime_error systemError(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Everything the child wrote until it closed its output or the time ran out.
std::string readUntilClosed(int fd, bool &timedOut)
{
    std::string output;
    const long long deadline = monotonicNs() + reportTimeoutMs * 1'000'000LL;
    timedOut = false;
    for (;;) {
        const long long left = (deadline - monotonicNs()) / 1'000'000;
        if (left <= 0) {
            timedOut = true;
            return output;
        }
        pollfd waitFor{fd, POLLIN, 0};
        if (poll(&waitFor, 1, static_cast<int>(left)) < 0) {
            if (errno == EINTR)
                continue;
            throw systemError("poll");
        }
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return output;
        output.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<RunResult> parseReport(const std::string &output, const Program &program, const rusage &usage)
{
    const std::string key = "first-expose-ns ";
    const std::size_t at = output.find(key);
    if (at == std::string::npos || (at != 0 && output[at - 1] != '\n'))
        return std::nullopt;
    long long elapsedNs = 0;
    char window[128] = {};
    if (std::sscanf(output.c_str() + at, "first-expose-ns %lld window %127s", &elapsedNs, window) != 2
        || program.expectedWindow != window)
        return std::nullopt;
    // ru_maxrss is in KiB on Linux.
    return RunResult{elapsedNs / 1e6, usage.ru_maxrss / 1024.0};
}

RunResult runOnce(const Program &program, const std::string &workingDir)
{
    int output[2];
    if (pipe(output) != 0)
        throw systemError("pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

    std::vector<std::string> variables;
    for (char **variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "MGIEDIT_BENCH_LAUNCH_NS=", 24) != 0)
            variables.emplace_back(*variable);
    }
    variables.emplace_back(); // the launch time, filled in last
    std::vector<char *> childEnvironment;
    for (std::string &variable : variables)
        childEnvironment.push_back(variable.data());
    childEnvironment.push_back(nullptr);

    std::vector<char *> arguments{const_cast<char *>(program.path.c_str()), nullptr};

    // Taken as late as possible: everything from here on is the program's start-up.
    variables.back() = "MGIEDIT_BENCH_LAUNCH_NS=" + std::to_string(monotonicNs());
    childEnvironment[variables.size() - 1] = variables.back().data();
    pid_t child = 0;
    const int spawnError =
        posix_spawn(&child, program.path.c_str(), &actions, nullptr, arguments.data(), childEnvironment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawnError != 0) {
        close(output[0]);
        errno = spawnError;
        throw systemError("cannot start " + program.path);
    }

    bool timedOut = false;
    const std::string said = readUntilClosed(output[0], timedOut);
    close(output[0]);
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw systemError("wait4");
    }
    if (timedOut)
        throw std::runtime_error(program.label + " showed no window within 30 s; it said:\n" + said);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program.label + " did not end cleanly; it said:\n" + said);
    const auto result = parseReport(said, program, usage);
    if (!result)
        throw std::runtime_error(program.label + " did not report its window \"" + program.expectedWindow
                                 + "\" first; it said:\n" + said);
    return *result;
}

std::string platformDescription()
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    const char *display = std::getenv("DISPLAY");
    if (platform && *platform)
        return platform;
    if (display && *display)
        return std::string("xcb on DISPLAY ") + display;
    return "Qt's default";
}

const char *verdict(double ratio, double target, bool judged)
{
    if (!judged)
        return "(not judged here)";
    return ratio <= target ? "met" : "MISSED";
}

void printRow(const char *what, const std::vector<double> &values, const char *unit)
{
    std::printf("  %-24s median %8.2f %-3s  min %8.2f %s\n", what, medianOf(values), unit, minimumOf(values), unit);
}

std::string absolutePath(const std::string &path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        throw systemError("cannot find " + path);
    return resolved;
}

struct Options
{
    int runs = 20;
    Program editor{"editor", "", "Form1"};
    Program bare{"bare window", "", "BareWindow"};
    Program label{"window with text", "", "LabelWindow"};
    Program controls{"controls alone", "", "Form1"};
    std::string workingDir = ".";
    bool judged = true; // false: the targets are for another platform
};

Options parseOptions(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--runs")
            options.runs = std::atoi(value);
        else if (name == "--editor")
            options.editor.path = value;
        else if (name == "--bare")
            options.bare.path = value;
        else if (name == "--label")
            options.label.path = value;
        else if (name == "--controls")
            options.controls.path = value;
        else if (name == "--dir")
            options.workingDir = value;
        else if (name == "--judge")
            options.judged = std::string(value) != "no";
        else
            throw std::runtime_error("unknown option " + name);
    }
    if (options.runs < 1 || options.editor.path.empty() || options.bare.path.empty() || options.label.path.empty()
        || options.controls.path.empty())
        throw std::runtime_error(
            "usage: bench-startup --editor PATH --bare PATH --label PATH --controls PATH [--dir DIR] [--runs N]"
            " [--judge no]");
    // The programs start in the working directory, where a relative path
    // would no longer lead to them.
    options.editor.path = absolutePath(options.editor.path);
    options.bare.path = absolutePath(options.bare.path);
    options.label.path = absolutePath(options.label.path);
    options.controls.path = absolutePath(options.controls.path);
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        const Options options = parseOptions(argc, argv);
        const std::vector<const Program *> programs{&options.editor, &options.bare, &options.label, &options.controls};
        // One run of each first, not counted, so that all start from a warm
        // file cache and a running display server.
        for (const Program *program : programs)
            runOnce(*program, options.workingDir);

        std::vector<std::vector<double>> ms(programs.size()), mib(programs.size());
        for (int run = 0; run < options.runs; ++run) {
            // In turn, so that a slow spell of the machine hits all alike.
            for (std::size_t p = 0; p < programs.size(); ++p) {
                const RunResult result = runOnce(*programs[p], options.workingDir);
                ms[p].push_back(result.exposeMs);
                mib[p].push_back(result.peakRssMiB);
            }
        }
        const std::vector<double> &editorMs = ms[0], &bareMs = ms[1], &labelMs = ms[2], &controlsMs = ms[3];
        const std::vector<double> &editorMiB = mib[0], &bareMiB = mib[1], &labelMiB = mib[2], &controlsMiB = mib[3];

        std::printf("Start-up: launch to first exposed window, on %s\n", platformDescription().c_str());
        std::printf("  %d runs of each, in turn, working directory %s\n", options.runs, options.workingDir.c_str());
        printRow("editor   start-up", editorMs, "ms");
        printRow("bare     start-up", bareMs, "ms");
        printRow("text     start-up", labelMs, "ms");
        printRow("controls start-up", controlsMs, "ms");
        printRow("editor   peak memory", editorMiB, "MiB");
        printRow("bare     peak memory", bareMiB, "MiB");
        printRow("text     peak memory", labelMiB, "MiB");
        printRow("controls peak memory", controlsMiB, "MiB");
        const auto ratio = [](const char *what, const std::vector<double> &of, const char *ofName,
                              const std::vector<double> &to, const char *toName) {
            const double value = medianOf(of) / medianOf(to);
            std::printf("  %-11s %-8s / %-8s = %.3f", what, ofName, toName, value);
            return value;
        };
        const auto judge = [&](const char *what, const std::vector<double> &editor, const std::vector<double> &floor,
                               const char *floorName, double target) {
            const double value = ratio(what, editor, "editor", floor, floorName);
            std::printf("  (target <= %.2f)  %s\n", target, verdict(value, target, options.judged));
        };
        judge("start-up", editorMs, bareMs, "bare", startupTarget);
        judge("peak memory", editorMiB, bareMiB, "bare", memoryTarget);
        judge("start-up", editorMs, controlsMs, "controls", startupTargetOverControls);
        judge("peak memory", editorMiB, controlsMiB, "controls", memoryTargetOverControls);
        // No target: the floor with text, and how much of the way to it the controls take alone.
        const auto report = [&](const char *what, const std::vector<double> &of, const char *ofName,
                                const std::vector<double> &to, const char *toName) {
            ratio(what, of, ofName, to, toName);
            std::printf("\n");
        };
        report("start-up", editorMs, "editor", labelMs, "text");
        report("peak memory", editorMiB, "editor", labelMiB, "text");
        report("start-up", controlsMs, "controls", labelMs, "text");
        report("peak memory", controlsMiB, "controls", labelMiB, "text");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench-startup: %s\n", error.what());
        return 1;
    }
}
