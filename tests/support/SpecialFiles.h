#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <memory>
#include <thread>

// Files that are not regular files, made in a test's own folder. Each throws
// std::runtime_error when the system will not make it.

// A named pipe that no program has open.
void makePipe(const QString &path);

// A UNIX socket file, bound and then let go: opening it gives ENXIO.
void makeSocketFile(const QString &path);

// A link to /dev/zero, a character device that answers every read at once
// and never ends. Only ever read: no test writes to a device.
void makeEndlessDevice(const QString &path);

// The writing end of a named pipe, held open by the test. It is opened for
// reading and writing, which takes no wait for a reader, and keeps the pipe
// and what was written into it alive until it is closed.
class PipeWriter
{
public:
    explicit PipeWriter(const QString &path);
    ~PipeWriter();
    PipeWriter(const PipeWriter &) = delete;
    PipeWriter &operator=(const PipeWriter &) = delete;

    void write(const QByteArray &bytes);
    // Writes from another thread once the delay is over, then closes the
    // pipe when asked to, so that a reader that reads to the end finds it.
    void writeLater(const QByteArray &bytes, std::chrono::milliseconds delay, bool thenClose);

private:
    int m_fd = -1;
    std::thread m_later;
};

// The kinds of file, not plain ones, that a Load or the name list's read may
// be pointed at.
enum class SpecialFile {
    PipeWithoutWriter,
    PipeWithBytes,                // the bytes wait in the pipe; the writer stays
    PipeWithBytesLater,           // sent 100 ms after the pipe is made; the writer stays
    PipeWithBytesLaterThenClosed, // sent 100 ms after, then the writer closes the pipe
    Socket,
    EndlessDevice,
};
Q_DECLARE_METATYPE(SpecialFile)

// Makes one at path. For a pipe with a writer the writer is handed back: the
// pipe and its bytes live as long as it does.
std::unique_ptr<PipeWriter> makeSpecialFile(SpecialFile kind, const QString &path, const QByteArray &bytes = {});
