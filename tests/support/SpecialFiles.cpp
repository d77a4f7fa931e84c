/*
 * Makes files that are not regular files (named pipes, bound-then-released UNIX socket files,
 * links to /dev/zero) at a given path, and turns each system failure into std::runtime_error with
 * the text of errno. makeSpecialFile picks one maker by kind, and for the pipe kinds that carry
 * bytes it also opens a PipeWriter and hands it back. With a delayed write, a thread owned by the
 * writer sleeps, writes and may close the descriptor. The destructor joins that thread before
 * closing whatever descriptor is left.
 */
#include "tests/support/SpecialFiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// errno must still hold the failing call's code when this runs, because the message is built from
// strerror(errno).
[[noreturn]] void cannotMake(const char *what)
{
    throw std::runtime_error(std::string("cannot make ") + what + ": " + std::strerror(errno));
}

} // namespace

void makePipe(const QString &path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        cannotMake("a named pipe");
}

void makeSocketFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path also needs room for a terminating zero, which the zeroed address supplies, so a
    // name exactly sizeof sun_path bytes long is refused too; errno is set here because no system
    // call failed.
    if (size_t(name.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        cannotMake("a socket file");
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        cannotMake("a socket");
    // The outcome and errno of bind are kept before close, which may overwrite errno, and errno is
    // put back so that cannotMake reports bind's error; the file stays behind with nothing
    // listening on it.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    if (!bound)
        cannotMake("a socket file");
}

void makeEndlessDevice(const QString &path)
{
    if (!QFile::link(QStringLiteral("/dev/zero"), path))
        cannotMake("a link to /dev/zero");
}

PipeWriter::PipeWriter(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
{
    if (m_fd < 0)
        cannotMake("the writing end of a pipe");
}

PipeWriter::~PipeWriter()
{
    // Joined first so that the delayed write never runs on a descriptor this destructor has
    // already closed.
    if (m_later.joinable())
        m_later.join();
    // The thread sets m_fd to -1 when it closes the pipe itself, so the pipe is not closed twice.
    if (m_fd >= 0)
        ::close(m_fd);
}

void PipeWriter::write(const QByteArray &bytes)
{
    // A short write counts as failure, as does -1.
    if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        cannotMake("the pipe's contents");
}

void PipeWriter::writeLater(const QByteArray &bytes, std::chrono::milliseconds delay, bool thenClose)
{
    // bytes is captured by value, so the caller's array may go away before the write; this is
    // captured, which is why the destructor joins.
    m_later = std::thread([this, bytes, delay, thenClose] {
        std::this_thread::sleep_for(delay);
        // No exception may leave the thread; a short write shows in the
        // reader's result.
        [[maybe_unused]] const ssize_t written = ::write(m_fd, bytes.constData(), size_t(bytes.size()));
        if (thenClose) {
            ::close(m_fd);
            // Marks the descriptor as closed for the destructor.
            m_fd = -1;
        }
    });
}

std::unique_ptr<PipeWriter> makeSpecialFile(SpecialFile kind, const QString &path, const QByteArray &bytes)
{
    // The delay that the enum's comments give as 100 ms.
    constexpr std::chrono::milliseconds moment(100);
    std::unique_ptr<PipeWriter> writer;
    switch (kind) {
    case SpecialFile::PipeWithoutWriter:
        makePipe(path);
        break;
    case SpecialFile::PipeWithBytes:
        makePipe(path);
        writer = std::make_unique<PipeWriter>(path);
        writer->write(bytes);
        break;
    case SpecialFile::PipeWithBytesLater:
    case SpecialFile::PipeWithBytesLaterThenClosed:
        makePipe(path);
        writer = std::make_unique<PipeWriter>(path);
        writer->writeLater(bytes, moment, kind == SpecialFile::PipeWithBytesLaterThenClosed);
        break;
    case SpecialFile::Socket:
        makeSocketFile(path);
        break;
    case SpecialFile::EndlessDevice:
        makeEndlessDevice(path);
        break;
    }
    // Null for the kinds that have no writer: a pipe without a writer, a socket file, an endless
    // device.
    return writer;
}
