#include "record/OpenForReading.h"

#include <cerrno>
#include <fcntl.h>

int openForReading(const char *path, FileSystemCalls &calls)
{
    const int fd = calls.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Only the open is to skip the wait. Reads that give up with EAGAIN
    // would take a writer that has not written yet for an empty pipe.
    const int flags = calls.fcntl(fd, F_GETFL);
    if (flags < 0 || calls.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        calls.close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
