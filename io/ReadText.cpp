/*
 * Reads the descriptor in chunks of at most 64 KiB, stopping at its end, a zero byte, a failed
 * read, or one byte past the limit.
 */
#include "io/ReadText.h"

#include <algorithm>
#include <cerrno>

bool readText(int fd, QByteArray &text, FileSystemCalls &calls, qsizetype limit)
{
    for (;;) {
        const qsizetype start = text.size();
        if (start > limit)
            return true;
        // With limit 10 and nothing read yet, up to 11 bytes are asked for, so the next pass sees
        // 11 > 10 and returns.
        const qsizetype chunk = std::min<qsizetype>(64 * 1024, limit + 1 - start);
        text.resize(start + chunk);
        const ssize_t n = calls.read(fd, text.data() + start, size_t(chunk));
        if (n < 0 && errno == EINTR) {
            text.resize(start);
            continue;
        }
        text.resize(start + std::max<qsizetype>(n, 0));
        if (n < 0)
            return false;
        if (n == 0 || text.indexOf('\0', start) >= 0)
            return true;
    }
}
