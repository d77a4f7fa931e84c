#include "io/EndingSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <mutex>

#include <poll.h>

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Lock-free, so that the handler may read and write them.
std::atomic<int> asked{0};
std::atomic<int> watches{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Ends the program by the signal, as it would have ended without a handler.
void endBy(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void askToEnd(int signal)
{
    const int saved = errno;
    asked.store(signal);
    // Nothing to remove: the signal does what it would have done.
    if (watches.load() == 0)
        endBy(signal);
    errno = saved;
}

// Once for the process, at the first watch: the signals' dispositions as
// the program was started with them are seen then.
void installHandlers()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal : endingSignals) {
            struct sigaction old = {};
            if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
                continue;
            struct sigaction action = {};
            action.sa_handler = askToEnd;
            sigemptyset(&action.sa_mask);
            // No SA_RESTART: a read or wait in progress returns EINTR.
            sigaction(signal, &action, nullptr);
        }
    });
}

} // namespace

SignalWatch::SignalWatch()
{
    installHandlers();
    watches.fetch_add(1);
}

SignalWatch::~SignalWatch()
{
    // A signal after the count falls to 0 ends the program in the handler.
    if (watches.fetch_sub(1) == 1)
        if (const int signal = asked.load())
            endBy(signal);
}

int endingSignal()
{
    return asked.load();
}

void throwIfEnding()
{
    if (endingAsked())
        throw Interrupted();
}

void waitToRead(int fd)
{
    constexpr int turnMs = 100;
    for (;;) {
        throwIfEnding();
        pollfd wanted = {fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, turnMs);
        // A descriptor poll cannot wait on is left to the read to judge.
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return;
    }
}
