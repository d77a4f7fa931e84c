#pragma once

#include "io/FileSystemCalls.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// The real system calls, except those a test tells to fail. Lets every
// failure of Load and Save be tried without permissions or a full disk.
class FaultyFileSystem : public FileSystemCalls
{
public:
    enum class Call {
        OpenExisting,
        Create,
        Read,
        Write,
        Fsync,
        Close,
        Stat,
        CanWrite,
        Rename,
        Unlink,
        Fcntl,
        Realpath,
        Lstat,
        Fstat,
        RenameNoReplace,
        Flock
    };

    // The nth call of that kind from now on (1 for the next), and the ones
    // after it up to `times` in all, fail with the error number without
    // reaching the system.
    void failCall(Call call, int errorNumber, int nth = 1, int times = 1);

    enum class FullDisk {
        Refuses,     // the write fails with ENOSPC
        TakesNothing // the write returns 0 and gives no reason
    };
    // Writes take this many bytes in all; after that a write takes nothing,
    // as on a full disk.
    void limitWrittenBytes(qsizetype bytes, FullDisk full = FullDisk::Refuses)
    {
        m_writeLimit = bytes;
        m_fullDisk = full;
    }

    // The file system's flags of a path (FS_IMMUTABLE_FL, ...), as chattr
    // would set them where it could.
    void setInodeFlags(const QByteArray &path, int flags) { m_flags.insert(path, flags); }
    // The process runs as this user, not as root, where rights are looked at.
    void setEffectiveUser(uid_t user) { m_user = user; }

    int callCount(Call call) const { return m_counts.value(call); }
    // Every call of the kinds above, in order, failed ones too.
    const QList<Call> &callOrder() const { return m_order; }

    struct Opened
    {
        QByteArray path;
        int flags;
    };
    // Every open that reached the system, in order.
    const QList<Opened> &opened() const { return m_opened; }

    int open(const char *path, int flags, mode_t mode) override;
    ssize_t read(int fd, void *buffer, size_t size) override;
    ssize_t write(int fd, const void *buffer, size_t size) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int fcntl(int fd, int command, int argument) override;
    int stat(const char *path, struct stat *info) override;
    int canWrite(const char *path) override;
    int rename(const char *from, const char *to) override;
    int renameNoReplace(const char *from, const char *to) override;
    int lstat(const char *path, struct stat *info) override;
    int lstat(const char *path, struct stat *info, int *flags) override;
    int fstat(int fd, struct stat *info) override;
    int flock(int fd, int operation) override;
    int unlink(const char *path) override;
    char *realpath(const char *path, char *resolved) override;
    int inodeFlags(const char *path, int *flags) override;
    uid_t effectiveUser() override;

private:
    // Counts the call; true when it is the one to fail (errno is then set).
    bool failsNow(Call call);

    struct Fault
    {
        int errorNumber;
        int firstCount;
        int lastCount;
    };
    QHash<Call, int> m_counts;
    QHash<Call, Fault> m_faults;
    QList<Opened> m_opened;
    QList<Call> m_order;
    qsizetype m_writeLimit = -1;
    FullDisk m_fullDisk = FullDisk::Refuses;
    qsizetype m_written = 0;
    QHash<QByteArray, int> m_flags;
    int m_user = -1;
};
