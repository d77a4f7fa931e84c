/*
 * Arms a SIGALRM that, after the given seconds, writes a failure line naming the running test
 * function and its data row, then exits the process; destruction disarms it.
 */
#include "tests/support/HangWatchdog.h"

#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Written before the alarm is set: the handler may only write it out.
char failure[512];

void giveUp(int)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, failure, std::strlen(failure));
    ::_exit(EXIT_FAILURE);
}

} // namespace

HangWatchdog::HangWatchdog(unsigned seconds)
{
    std::snprintf(failure, sizeof failure, "FAIL!  : %s(%s) still waited after %u s; the test gave up\n",
                  QTest::currentTestFunction(), QTest::currentDataTag() ? QTest::currentDataTag() : "", seconds);
    std::signal(SIGALRM, giveUp);
    ::alarm(seconds);
}

HangWatchdog::~HangWatchdog()
{
    ::alarm(0);
    // The alarm is cancelled before the handler is removed, so no pending alarm can reach giveUp.
    std::signal(SIGALRM, SIG_DFL);
}
