#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// The system calls that item files go through. Each behaves like the call of
// the same name: -1 and errno on failure. A test derives from this class to
// make any one of them fail, without depending on permissions or full disks.
class FileSystemCalls
{
public:
    virtual ~FileSystemCalls() = default;

    virtual int open(const char *path, int flags, mode_t mode = 0);
    virtual ssize_t read(int fd, void *buffer, size_t size);
    // A read at an offset, which leaves the file's own offset where it is.
    virtual ssize_t pread(int fd, void *buffer, size_t size, off_t offset);
    virtual ssize_t write(int fd, const void *buffer, size_t size);
    virtual int fsync(int fd);
    // Starts writing the range of the file to the disk and returns without
    // waiting: the fsync at the end of a long file then has little left to
    // wait for. A hint only: it makes nothing durable and reports nothing
    // that the fsync would not, and where the system has no such call it
    // does nothing.
    virtual void startWriteback(int fd, off_t offset, off_t length);
    virtual int close(int fd);
    // Only the file status flags: F_GETFL, and F_SETFL with its argument.
    virtual int fcntl(int fd, int command, int argument = 0);
    virtual int stat(const char *path, struct stat *info);
    // The entry itself, a link not followed.
    virtual int lstat(const char *path, struct stat *info);
    virtual int fstat(int fd, struct stat *info);
    // Whether this process may write the file, by its effective user.
    virtual int canWrite(const char *path);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int rename(const char *from, const char *to);
    // The same, except that an entry of the new name is never replaced:
    // EEXIST then. A file system that cannot promise it gives EINVAL.
    virtual int renameNoReplace(const char *from, const char *to);
    virtual int unlink(const char *path);
    // The path with every link and "." or ".." taken out, written to
    // `resolved` (PATH_MAX bytes); null and errno on failure.
    virtual char *realpath(const char *path, char *resolved);
    // An advisory lock of the whole file or folder (LOCK_EX, LOCK_UN, with
    // LOCK_NB), held by the open file, not by the process.
    virtual int flock(int fd, int operation);

    // The inode's flags (FS_IOC_GETFLAGS: FS_IMMUTABLE_FL, FS_APPEND_FL, ...)
    // of the file or folder, a link not followed; 0 where the file system
    // keeps none.
    virtual int inodeFlags(const char *path, int *flags);
    // The user whose rights the process has, and whether it is the system's
    // administrator, whom permissions do not hold back.
    virtual uid_t effectiveUser();

    // The real calls.
    static FileSystemCalls &system();
};

// Writes every byte through the calls, again after an interruption and
// after a part taken: 0 once all are written, else the errno of the failure
// (ENOSPC for a write that took nothing and gave no reason).
int writeEveryByte(FileSystemCalls &calls, int fd, const char *bytes, size_t size);
