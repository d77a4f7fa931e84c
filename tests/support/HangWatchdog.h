#pragma once

#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

// Ends the test program with a failure, naming the test and its row, when it
// is still alive after the given seconds. A read that waits on a pipe cannot
// be interrupted from the test, and would otherwise hold CTest until its own
// time limit.
class HangWatchdog
{
public:
    explicit HangWatchdog(unsigned seconds)
    {
        const char *row = QTest::currentDataTag();
        std::snprintf(failure, sizeof failure, "FAIL!  : %s(%s) still waited after %u s; the test gave up\n",
                      QTest::currentTestFunction(), row ? row : "", seconds);
        std::signal(SIGALRM, giveUp);
        ::alarm(seconds);
    }

    ~HangWatchdog()
    {
        ::alarm(0);
        std::signal(SIGALRM, SIG_DFL);
    }

    HangWatchdog(const HangWatchdog &) = delete;
    HangWatchdog &operator=(const HangWatchdog &) = delete;

private:
    // Written before the alarm is set: the handler may only write it out.
    static inline char failure[512];

    static void giveUp(int)
    {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, failure, std::strlen(failure));
        ::_exit(EXIT_FAILURE);
    }
};
