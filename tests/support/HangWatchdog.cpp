#include "tests/support/HangWatchdog.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

void giveUp(int)
{
    static constexpr char message[] = "FAIL!  : a step that must not wait was still waiting; the test gave up\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(EXIT_FAILURE);
}

} // namespace

HangWatchdog::HangWatchdog(unsigned seconds)
{
    std::signal(SIGALRM, giveUp);
    ::alarm(seconds);
}

HangWatchdog::~HangWatchdog()
{
    ::alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}
