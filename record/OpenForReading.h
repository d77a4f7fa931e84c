#pragma once

#include "record/FileSystemCalls.h"

// Opens an existing file for reading only, without waiting for anything: a
// pipe that no program writes to is opened at once (its reads then find the
// end), where a plain open would wait for a writer and freeze the window.
// Reads from the descriptor block as usual. Returns -1 with errno on failure;
// a UNIX socket gives ENXIO.
int openForReading(const char *path, FileSystemCalls &calls);
