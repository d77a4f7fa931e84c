#include "io/NewFiles.h"

#include <QSet>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr char prefix[] = ".mgi-new-";

// The process that wrote a name of the scheme, or -1 for another name.
qint64 writerOf(QByteArrayView name)
{
    if (!name.startsWith(QByteArrayView(prefix)))
        return -1;
    const QByteArrayView rest = name.sliced(sizeof prefix - 1);
    const qsizetype dash = rest.indexOf('-');
    if (dash < 1 || dash > 10 || dash == rest.size() - 1 || rest.size() - dash - 1 > 19)
        return -1;
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9'))
            return -1;
    return rest.first(dash).toLongLong();
}

// Removes a folder's leftovers once a process: a writer of many files in
// one folder then reads the folder once, not once a file.
void removeLeftoversOnce(const QByteArray &folder, FileSystemCalls &calls)
{
    static std::mutex mutex;
    static QSet<QByteArray> done;
    {
        std::lock_guard lock(mutex);
        if (done.contains(folder))
            return;
        if (done.size() > 4096)
            done.clear();
        done.insert(folder);
    }
    removeLeftovers(folder, calls);
}

} // namespace

bool isNewFileName(QByteArrayView name)
{
    return writerOf(name) >= 0;
}

int createNewFile(const QByteArray &folder, QByteArray &name, FileSystemCalls &calls)
{
    removeLeftoversOnce(folder, calls);
    static std::atomic<quint64> count{0};
    const QByteArray start =
        (folder == "/" ? QByteArray() : folder) + '/' + prefix + QByteArray::number(qint64(::getpid())) + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = start + QByteArray::number(count.fetch_add(1));
        int fd = calls.open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Ours by its name, so left by an earlier process that had our
        // number; one that cannot be removed is left for the next name.
        if (fd < 0 && errno == EEXIST) {
            if (calls.unlink(name.constData()) != 0) {
                errno = EEXIST;
                continue;
            }
            fd = calls.open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        }
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void removeLeftovers(const QByteArray &folder, FileSystemCalls &calls)
{
    DIR *entries = ::opendir(folder.constData());
    if (!entries)
        return;
    const qint64 self = ::getpid();
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strncmp(entry->d_name, prefix, sizeof prefix - 1) != 0)
            continue;
        const qint64 pid = writerOf(entry->d_name);
        // A process that still runs may yet rename it; one of ours is ours.
        if (pid < 0 || pid == self || pid > INT_MAX || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        calls.unlink(((folder == "/" ? QByteArray() : folder) + '/' + entry->d_name).constData());
    }
    ::closedir(entries);
}
