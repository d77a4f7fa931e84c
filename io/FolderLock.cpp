#include "io/FolderLock.h"

#include "io/EndingSignals.h"
#include "io/FileErrors.h"

#include <QFile>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>

FolderBusyError::FolderBusyError(QByteArray folder)
    : EditorError(
        QStringLiteral("%1 is busy: another program is writing records there").arg(QFile::decodeName(folder))),
      m_folder(std::move(folder))
{
}

// One lock per folder and process, whoever in it asked for it.
struct FolderLock::Held
{
    int fd;
    int users;
    std::pair<dev_t, ino_t> key;
    QByteArray path; // as it was first asked for
};

namespace {

std::mutex heldMutex;
std::map<std::pair<dev_t, ino_t>, FolderLock::Held *> &heldLocks()
{
    static std::map<std::pair<dev_t, ino_t>, FolderLock::Held *> held;
    return held;
}

// A file system without locks (some network and user-space ones) cannot be
// kept from interleaving writers; what it allows is still done.
bool offersNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == EBADF;
}

} // namespace

FolderLock::FolderLock(const QByteArray &folder, FileSystemCalls &calls)
    : FolderLock(folder, std::chrono::steady_clock::now() + wait, calls)
{
}

FolderLock::FolderLock(const QByteArray &folder, std::chrono::steady_clock::time_point deadline, FileSystemCalls &calls)
    : m_calls(calls)
{
    {
        // A step that takes the lock again, as the one that holds it named
        // the folder, needs no call of the system.
        std::lock_guard guard(heldMutex);
        for (const auto &[key, held] : heldLocks())
            if (held->path == folder) {
                m_held = held;
                ++m_held->users;
                return;
            }
    }
    const int fd = calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EditorError(fileErrorMessage(errno, MissingEntry::Folder));
    struct stat info;
    if (calls.fstat(fd, &info) != 0) {
        const int error = errno;
        calls.close(fd);
        throw EditorError(fileErrorMessage(error));
    }
    const std::pair key(info.st_dev, info.st_ino);
    {
        std::lock_guard guard(heldMutex);
        const auto found = heldLocks().find(key);
        if (found != heldLocks().end()) {
            calls.close(fd);
            m_held = found->second;
            ++m_held->users;
            return;
        }
    }
    // Polled rather than waited for in the call: a blocking flock has no
    // deadline, and a process that holds the lock for ever must not hold
    // this one.
    for (;;) {
        if (calls.flock(fd, LOCK_EX | LOCK_NB) == 0 || offersNoLocks(errno))
            break;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            calls.close(fd);
            if (error == EWOULDBLOCK)
                throw FolderBusyError(folder);
            throw EditorError(fileErrorMessage(error));
        }
        // Within a watch a signal is heeded while waiting, not after.
        if (endingAsked()) {
            calls.close(fd);
            throw Interrupted();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_held = new Held{fd, 1, key, folder};
    std::lock_guard guard(heldMutex);
    heldLocks().emplace(key, m_held);
}

FolderLock::~FolderLock()
{
    std::lock_guard guard(heldMutex);
    if (--m_held->users > 0)
        return;
    heldLocks().erase(m_held->key);
    // Closing the last descriptor of the open file lets the lock go.
    m_calls.close(m_held->fd);
    delete m_held;
}

void FolderLock::sync() const
{
    // EINVAL: a file system that has nothing to sync for a folder.
    if (m_calls.fsync(m_held->fd) != 0 && errno != EINVAL)
        throw EditorError(fileErrorMessage(errno));
}

QByteArray folderOfPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}
