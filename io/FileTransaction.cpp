/*
 * Each write leaves a synced new file beside its target, with both names kept at the same index;
 * renameNext moves the files into place in that order, and removeNewFiles, which the destructor
 * also runs, unlinks those from m_renamed up to m_removed.
 */
#include "io/FileTransaction.h"

#include "base/EditorError.h"
#include "io/FileErrors.h"
#include "io/FolderLock.h"
#include "io/NewFiles.h"

#include <cerrno>

namespace {

[[noreturn]] void fail(int errorNumber)
{
    throw EditorError(fileErrorMessage(errorNumber));
}

} // namespace

FileTransaction::FileTransaction(FileSystemCalls &calls) : m_calls(calls)
{
}

FileTransaction::~FileTransaction()
{
    removeNewFiles();
}

void FileTransaction::write(const QByteArray &target, QByteArrayView bytes, const struct stat *existing)
{
    QByteArray name;
    const int fd = createNewFile(folderOfPath(target), name, m_calls);
    if (fd < 0)
        throw EditorError(fileErrorMessage(errno, MissingEntry::Folder));
    m_targets.push_back(target);
    m_newFiles.push_back(name);
    // Undoes this write's entries before throwing, so that the lists name only new files that
    // exist.
    const auto giveUp = [&](int error) {
        m_calls.close(fd);
        m_calls.unlink(name.constData());
        m_targets.pop_back();
        m_newFiles.pop_back();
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
    // A failed close is not tried again: the descriptor is released either way, so only the file
    // is removed.
    if (m_calls.close(fd) != 0) {
        const int error = errno;
        m_calls.unlink(name.constData());
        m_targets.pop_back();
        m_newFiles.pop_back();
        fail(error);
    }
    // Every new file written so far is again counted as one for removeNewFiles to unlink.
    m_removed = size();
}

void FileTransaction::renameNext(bool replacing)
{
    const QByteArray &name = m_newFiles[std::size_t(m_renamed)];
    const QByteArray &to = target(m_renamed);
    const int result = replacing ? m_calls.rename(name.constData(), to.constData())
                                 : m_calls.renameNoReplace(name.constData(), to.constData());
    if (result != 0)
        fail(errno);
    ++m_renamed;
}

void FileTransaction::removeNewFiles()
{
    // Starts at m_renamed: files before it now hold their targets' names and must stay.
    for (qsizetype i = m_renamed; i < m_removed; ++i)
        m_calls.unlink(m_newFiles[std::size_t(i)].constData());
    m_removed = m_renamed;
}
