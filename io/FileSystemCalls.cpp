#include "io/FileSystemCalls.h"

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

int FileSystemCalls::open(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t FileSystemCalls::read(int fd, void *buffer, size_t size)
{
    return ::read(fd, buffer, size);
}

ssize_t FileSystemCalls::pread(int fd, void *buffer, size_t size, off_t offset)
{
    return ::pread(fd, buffer, size, offset);
}

ssize_t FileSystemCalls::write(int fd, const void *buffer, size_t size)
{
    return ::write(fd, buffer, size);
}

int FileSystemCalls::fsync(int fd)
{
    return ::fsync(fd);
}

void FileSystemCalls::startWriteback(int fd, off_t offset, off_t length)
{
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

int FileSystemCalls::close(int fd)
{
    return ::close(fd);
}

int FileSystemCalls::fcntl(int fd, int command, int argument)
{
    return ::fcntl(fd, command, argument);
}

int FileSystemCalls::stat(const char *path, struct stat *info)
{
    return ::stat(path, info);
}

int FileSystemCalls::lstat(const char *path, struct stat *info)
{
    return ::lstat(path, info);
}

int FileSystemCalls::fstat(int fd, struct stat *info)
{
    return ::fstat(fd, info);
}

int FileSystemCalls::canWrite(const char *path)
{
    return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS);
}

int FileSystemCalls::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int FileSystemCalls::fchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}

int FileSystemCalls::rename(const char *from, const char *to)
{
    return ::rename(from, to);
}

int FileSystemCalls::renameNoReplace(const char *from, const char *to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int FileSystemCalls::unlink(const char *path)
{
    return ::unlink(path);
}

char *FileSystemCalls::realpath(const char *path, char *resolved)
{
    return ::realpath(path, resolved);
}

int FileSystemCalls::flock(int fd, int operation)
{
    return ::flock(fd, operation);
}

int FileSystemCalls::inodeFlags(const char *path, int *flags)
{
    *flags = 0;
    // Not for writing, so that an immutable file opens; without waiting, so
    // that a pipe does not hold the look.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int result = ::ioctl(fd, FS_IOC_GETFLAGS, flags);
    const int error = errno;
    ::close(fd);
    if (result != 0 && (error == ENOTTY || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS)) {
        *flags = 0;
        result = 0;
    }
    errno = error;
    return result;
}

uid_t FileSystemCalls::effectiveUser()
{
    return ::geteuid();
}

FileSystemCalls &FileSystemCalls::system()
{
    static FileSystemCalls calls;
    return calls;
}

int writeEveryByte(FileSystemCalls &calls, int fd, const char *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = calls.write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += size_t(n);
    }
    return 0;
}
