/*
 * Most calls pass straight to the system call of the same name, so that a test's subclass can make
 * any one of them fail; a few do more. The lstat with flags and inodeFlags read the immutable and
 * append-only attributes from statx, and inodeFlags opens the file for the FS_IOC_GETFLAGS ioctl
 * only when statx cannot tell. writeEveryByte goes through the same calls, so a failing test
 * subclass reaches it too.
 */
#include "io/FileSystemCalls.h"

#include <QtGlobal>

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    // AT_EACCESS checks by the effective user and group, where a plain access() would use the real
    // ones.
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
    // RENAME_NOREPLACE makes the check for an existing entry and the rename one step, so no entry
    // made between them can be replaced.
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

int FileSystemCalls::lstat(const char *path, struct stat *info, int *flags)
{
    struct statx status = {};
    // STATX_BASIC_STATS with AT_SYMLINK_NOFOLLOW fills what lstat would, and the same call also
    // yields the attribute bits.
    if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &status) != 0)
        return -1;
    *info = {};
    // statx gives device numbers as major and minor halves; makedev joins them into the dev_t that
    // struct stat holds.
    info->st_dev = makedev(status.stx_dev_major, status.stx_dev_minor);
    info->st_ino = status.stx_ino;
    info->st_mode = status.stx_mode;
    info->st_nlink = status.stx_nlink;
    info->st_uid = status.stx_uid;
    info->st_gid = status.stx_gid;
    info->st_rdev = makedev(status.stx_rdev_major, status.stx_rdev_minor);
    info->st_size = off_t(status.stx_size);
    info->st_blksize = blksize_t(status.stx_blksize);
    info->st_blocks = blkcnt_t(status.stx_blocks);
    info->st_atim = {time_t(status.stx_atime.tv_sec), long(status.stx_atime.tv_nsec)};
    info->st_mtim = {time_t(status.stx_mtime.tv_sec), long(status.stx_mtime.tv_nsec)};
    info->st_ctim = {time_t(status.stx_ctime.tv_sec), long(status.stx_ctime.tv_nsec)};
    // The flags are -1 when the file system does not report both attributes in its mask, else
    // built from the statx bits as FS_ values: an immutable file that is not append-only gives
    // FS_IMMUTABLE_FL alone.
    constexpr quint64 both = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    *flags = (status.stx_attributes_mask & both) != both
                 ? -1
                 : ((status.stx_attributes & STATX_ATTR_IMMUTABLE) ? FS_IMMUTABLE_FL : 0)
                       | ((status.stx_attributes & STATX_ATTR_APPEND) ? FS_APPEND_FL : 0);
    return 0;
}

int FileSystemCalls::inodeFlags(const char *path, int *flags)
{
    *flags = 0;
    // Most file systems say both flags in the status, which costs one call
    // and no open: a table of many files asks it of each.
    struct statx status = {};
    // A mask of 0 asks for no field in particular, and AT_STATX_DONT_SYNC lets a network file
    // system answer from what it holds.
    if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, 0, &status) != 0)
        return -1;
    constexpr quint64 both = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    if ((status.stx_attributes_mask & both) == both) {
        *flags = ((status.stx_attributes & STATX_ATTR_IMMUTABLE) ? FS_IMMUTABLE_FL : 0)
                 | ((status.stx_attributes & STATX_ATTR_APPEND) ? FS_APPEND_FL : 0);
        return 0;
    }
    // Other types of entry get flags 0 without being opened.
    if (!S_ISREG(status.stx_mode) && !S_ISDIR(status.stx_mode))
        return 0;
    // Not for writing, so that an immutable file opens; without waiting.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int result = ::ioctl(fd, FS_IOC_GETFLAGS, flags);
    // Saved before the close, which could change errno.
    const int error = errno;
    ::close(fd);
    // These errors mean the file or its file system keeps no such flags, reported as success with
    // flags 0.
    if (result != 0 && (error == ENOTTY || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS)) {
        *flags = 0;
        result = 0;
    }
    // Restored so that the caller sees the ioctl's error, not one the close left.
    errno = error;
    return result;
}

uid_t FileSystemCalls::effectiveUser()
{
    return ::geteuid();
}

FileSystemCalls &FileSystemCalls::system()
{
    // A function-local static: made once, at the first call.
    static FileSystemCalls calls;
    return calls;
}

int writeEveryByte(FileSystemCalls &calls, int fd, const char *bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = calls.write(fd, bytes + done, size - done);
        // An interrupted write is tried again from the same place.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A write that took nothing would loop for ever; ENOSPC ends it. Of 10 bytes, a write that
        // takes 4 leaves the next to write 6 from byte 4.
        if (n == 0)
            return ENOSPC;
        done += size_t(n);
    }
    return 0;
}
