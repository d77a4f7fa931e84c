#include "tests/support/FaultyFileSystem.h"

#include <cerrno>

#include <fcntl.h>

void FaultyFileSystem::failCall(Call call, int errorNumber, int nth, int times)
{
    const int first = m_counts.value(call) + nth;
    m_faults.insert(call, Fault{errorNumber, first, first + times - 1});
}

bool FaultyFileSystem::failsNow(Call call)
{
    m_order.append(call);
    const int count = ++m_counts[call];
    const auto fault = m_faults.constFind(call);
    if (fault == m_faults.constEnd() || count < fault->firstCount || count > fault->lastCount)
        return false;
    errno = fault->errorNumber;
    return true;
}

int FaultyFileSystem::open(const char *path, int flags, mode_t mode)
{
    if (failsNow((flags & O_CREAT) ? Call::Create : Call::OpenExisting))
        return -1;
    m_opened.append({QByteArray(path), flags});
    return FileSystemCalls::open(path, flags, mode);
}

ssize_t FaultyFileSystem::read(int fd, void *buffer, size_t size)
{
    if (failsNow(Call::Read))
        return -1;
    return FileSystemCalls::read(fd, buffer, size);
}

ssize_t FaultyFileSystem::write(int fd, const void *buffer, size_t size)
{
    if (failsNow(Call::Write))
        return -1;
    if (m_writeLimit >= 0) {
        const qsizetype room = m_writeLimit - m_written;
        if (room <= 0 && m_fullDisk == FullDisk::TakesNothing)
            return 0;
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, size_t(room));
    }
    const ssize_t n = FileSystemCalls::write(fd, buffer, size);
    if (n > 0)
        m_written += n;
    return n;
}

int FaultyFileSystem::fsync(int fd)
{
    if (failsNow(Call::Fsync))
        return -1;
    return FileSystemCalls::fsync(fd);
}

int FaultyFileSystem::close(int fd)
{
    // A close that fails has still let go of the descriptor, as on Linux.
    if (failsNow(Call::Close)) {
        const int error = errno;
        FileSystemCalls::close(fd);
        errno = error;
        return -1;
    }
    return FileSystemCalls::close(fd);
}

int FaultyFileSystem::fcntl(int fd, int command, int argument)
{
    if (failsNow(Call::Fcntl))
        return -1;
    return FileSystemCalls::fcntl(fd, command, argument);
}

int FaultyFileSystem::stat(const char *path, struct stat *info)
{
    if (failsNow(Call::Stat))
        return -1;
    return FileSystemCalls::stat(path, info);
}

int FaultyFileSystem::canWrite(const char *path)
{
    if (failsNow(Call::CanWrite))
        return -1;
    return FileSystemCalls::canWrite(path);
}

int FaultyFileSystem::rename(const char *from, const char *to)
{
    if (failsNow(Call::Rename))
        return -1;
    return FileSystemCalls::rename(from, to);
}

int FaultyFileSystem::unlink(const char *path)
{
    if (failsNow(Call::Unlink))
        return -1;
    return FileSystemCalls::unlink(path);
}

char *FaultyFileSystem::realpath(const char *path, char *resolved)
{
    if (failsNow(Call::Realpath))
        return nullptr;
    return FileSystemCalls::realpath(path, resolved);
}

int FaultyFileSystem::renameNoReplace(const char *from, const char *to)
{
    if (failsNow(Call::RenameNoReplace))
        return -1;
    return FileSystemCalls::renameNoReplace(from, to);
}

int FaultyFileSystem::lstat(const char *path, struct stat *info)
{
    if (failsNow(Call::Lstat))
        return -1;
    return FileSystemCalls::lstat(path, info);
}

int FaultyFileSystem::lstat(const char *path, struct stat *info, int *flags)
{
    if (failsNow(Call::Lstat))
        return -1;
    if (FileSystemCalls::lstat(path, info, flags) != 0)
        return -1;
    if (const auto given = m_flags.constFind(QByteArray(path)); given != m_flags.constEnd())
        *flags = given.value();
    return 0;
}

int FaultyFileSystem::fstat(int fd, struct stat *info)
{
    if (failsNow(Call::Fstat))
        return -1;
    return FileSystemCalls::fstat(fd, info);
}

int FaultyFileSystem::flock(int fd, int operation)
{
    if (failsNow(Call::Flock))
        return -1;
    return FileSystemCalls::flock(fd, operation);
}

int FaultyFileSystem::inodeFlags(const char *path, int *flags)
{
    const auto given = m_flags.constFind(QByteArray(path));
    if (given == m_flags.constEnd())
        return FileSystemCalls::inodeFlags(path, flags);
    *flags = given.value();
    return 0;
}

uid_t FaultyFileSystem::effectiveUser()
{
    return m_user >= 0 ? uid_t(m_user) : FileSystemCalls::effectiveUser();
}
