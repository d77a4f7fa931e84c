#pragma once

#include <functional>

// Asked between the pieces of a long read, and whenever a read that waits on
// a pipe or a terminal is interrupted by a signal: it returns to go on, or
// throws whatever ends the command (its signal handler sets what it looks
// at). The table readers ask it at least every 64 KiB they read or unpack,
// so that a command asked to end ends at once, not once its table is read.
using Interruption = std::function<void()>;
