#pragma once

// Ends the test program with a failure when it is still alive after the
// given seconds. A read that waits on a pipe cannot be interrupted from the
// test, and would otherwise hold CTest until its own time limit.
class HangWatchdog
{
public:
    explicit HangWatchdog(unsigned seconds);
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog &) = delete;
    HangWatchdog &operator=(const HangWatchdog &) = delete;
};
