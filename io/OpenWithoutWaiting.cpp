#include "io/OpenWithoutWaiting.h"

#include <cerrno>

#include <fcntl.h>

int openWithoutWaiting(const char *path, int flags, FileSystemCalls &calls)
{
    const int fd = calls.open(path, flags | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // Only the open is to skip the wait. Reads that give up with EAGAIN
    // would take a writer that has not written yet for an empty pipe, and
    // writes that give up would take a full pipe for a failed save.
    // F_SETFL sets the status flags alone and ignores the rest of `flags`,
    // so the file is left with exactly the ones asked for.
    if (calls.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        calls.close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
