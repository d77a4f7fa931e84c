#include "tests/support/MgiRun.h"

#include "cli/RunMgi.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// A stream that keeps what is written to it in memory.
class MemoryStream
{
public:
    MemoryStream() : m_stream(open_memstream(&m_bytes, &m_size))
    {
        if (!m_stream)
            qFatal("no stream in memory");
    }
    ~MemoryStream()
    {
        if (m_stream)
            std::fclose(m_stream);
        std::free(m_bytes);
    }
    MemoryStream(const MemoryStream &) = delete;
    MemoryStream &operator=(const MemoryStream &) = delete;

    std::FILE *stream() const { return m_stream; }

    // What was written; the stream is closed.
    QByteArray taken()
    {
        std::fclose(std::exchange(m_stream, nullptr));
        return QByteArray(m_bytes, qsizetype(m_size));
    }

private:
    char *m_bytes = nullptr;
    size_t m_size = 0;
    std::FILE *m_stream;
};

// The standard input of a run: a file in memory, which a command opens as
// it opens a file of the system's.
int inputHolding(const QByteArray &bytes)
{
    const int fd = memfd_create("mgi-input", MFD_CLOEXEC);
    if (fd < 0)
        qFatal("no file in memory");
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (written <= 0)
            qFatal("cannot write the input of mgi");
        at += written;
    }
    return fd;
}

} // namespace

MgiRun runMgi(const QStringList &arguments, const QString &folder, const QByteArray &input)
{
    const int in = inputHolding(input);
    MemoryStream out;
    MemoryStream err;
    MgiRun run;
    run.status = runMgi(arguments, MgiStreams{in, out.stream(), err.stream(), folder});
    ::close(in);
    run.out = out.taken();
    run.err = err.taken();
    return run;
}
