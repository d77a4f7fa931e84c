#include "io/FileTransaction.h"

#include "base/EditorError.h"
#include "io/FileErrors.h"
#include "io/FolderLock.h"

#include <QRegularExpression>

#include <climits>
#include <cstring>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr char newFilePrefix[] = ".mgi-new-";

[[noreturn]] void fail(int errorNumber)
{
    throw EditorError(fileErrorMessage(errorNumber));
}

} // namespace

FileTransaction::FileTransaction(FileSystemCalls &calls)
    : m_calls(calls)
{
}

FileTransaction::~FileTransaction()
{
    removeNewFiles();
}

QByteArray FileTransaction::newFileName(qsizetype index) const
{
    return folderOfPath(target(index)) + '/' + newFilePrefix + QByteArray::number(qint64(::getpid())) + '-'
           + QByteArray::number(index);
}

void FileTransaction::write(const QByteArray &target, QByteArrayView bytes, const struct stat *existing)
{
    m_targets.push_back(target);
    const qsizetype index = size() - 1;
    const QByteArray name = newFileName(index);
    int fd = m_calls.open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Ours by its name, so left by an earlier process that had our number.
    if (fd < 0 && errno == EEXIST && m_calls.unlink(name.constData()) == 0)
        fd = m_calls.open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        m_targets.pop_back();
        throw EditorError(fileErrorMessage(error, MissingEntry::Folder));
    }
    const auto giveUp = [&](int error) {
        m_calls.close(fd);
        m_calls.unlink(name.constData());
        m_targets.pop_back();
        fail(error);
    };
    if (existing) {
        // Best effort, as Save does: only the owner or root may change them.
        m_calls.fchown(fd, existing->st_uid, existing->st_gid);
        m_calls.fchmod(fd, existing->st_mode & 07777);
    }
    if (const int error = writeEveryByte(m_calls, fd, bytes.data(), size_t(bytes.size())))
        giveUp(error);
    if (m_calls.fsync(fd) != 0)
        giveUp(errno);
    if (m_calls.close(fd) != 0) {
        const int error = errno;
        m_calls.unlink(name.constData());
        m_targets.pop_back();
        fail(error);
    }
    m_removed = size();
}

void FileTransaction::renameNext(bool replacing)
{
    const QByteArray name = newFileName(m_renamed);
    const QByteArray &to = target(m_renamed);
    const int result = replacing ? m_calls.rename(name.constData(), to.constData())
                                 : m_calls.renameNoReplace(name.constData(), to.constData());
    if (result != 0)
        fail(errno);
    ++m_renamed;
}

void FileTransaction::removeNewFiles()
{
    for (qsizetype i = m_renamed; i < m_removed; ++i)
        m_calls.unlink(newFileName(i).constData());
    m_removed = m_renamed;
}

void FileTransaction::removeLeftovers(const QByteArray &folder, FileSystemCalls &calls)
{
    static const QRegularExpression leftover(QStringLiteral("^\\.mgi-new-([0-9]{1,10})-[0-9]{1,19}$"));
    DIR *entries = ::opendir(folder.constData());
    if (!entries)
        return;
    const qint64 self = ::getpid();
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strncmp(entry->d_name, newFilePrefix, sizeof newFilePrefix - 1) != 0)
            continue;
        const auto match = leftover.match(QString::fromLatin1(entry->d_name));
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        // A process that still runs may yet rename it; one of ours is ours.
        if (pid == self || pid > INT_MAX || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        calls.unlink((folder + '/' + entry->d_name).constData());
    }
    ::closedir(entries);
}
