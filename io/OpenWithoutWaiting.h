#pragma once

#include "io/FileSystemCalls.h"

#include <fcntl.h>

// Opens an existing file without waiting for another program: a plain open
// of a named pipe waits until the other end is opened too, and the window
// would freeze meanwhile. Read from, a pipe that no program writes to opens
// at once (its reads then find the end); written to, a pipe that no program
// reads fails at once with ENXIO. Reads and writes on the descriptor then
// block as usual. Returns -1 with errno on failure; a UNIX socket gives ENXIO.
int openWithoutWaiting(const char *path, int flags, FileSystemCalls &calls);

inline int openForReading(const char *path, FileSystemCalls &calls)
{
    return openWithoutWaiting(path, O_RDONLY | O_CLOEXEC, calls);
}
