#include "io/WholeFile.h"

#include "base/EditorError.h"
#include "io/EndingSignals.h"
#include "io/FileErrors.h"
#include "io/FolderLock.h"
#include "io/NewFiles.h"
#include "io/OpenWithoutWaiting.h"
#include "io/ReadText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>

namespace {

[[noreturn]] void fail(int errorNumber, MissingEntry missing = MissingEntry::File)
{
    throw EditorError(fileErrorMessage(errorNumber, missing));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool isFolder(const QString &path, FileSystemCalls &calls)
{
    struct stat info;
    return calls.stat(encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Gives up a file after a failure: the failure's message is the one that
// counts, not what the close may say.
[[noreturn]] void closeAndFail(int fd, int errorNumber, FileSystemCalls &calls)
{
    calls.close(fd);
    fail(errorNumber);
}

void closeChecked(int fd, FileSystemCalls &calls)
{
    // A failed close has still released the descriptor; retrying could close
    // one that another open has reused.
    if (calls.close(fd) != 0)
        fail(errno);
}

// A link is saved through: the file it names is replaced, not the link. A
// name that does not exist yet is saved as it is; any other failure ends the
// save before a file is touched, since what would be replaced is unknown.
QByteArray resolvedTarget(const QByteArray &path, FileSystemCalls &calls)
{
    char resolved[PATH_MAX];
    if (calls.realpath(path.constData(), resolved))
        return QByteArray(resolved);
    if (errno != ENOENT)
        fail(errno);
    return path;
}

} // namespace

ReplacingFile::ReplacingFile(const QString &path, FileSystemCalls &calls, Durability durability, InPlace inPlace)
    : m_calls(calls),
      m_target(resolvedTarget(encoded(path), calls)),
      m_durable(durability == Durability::Synced),
      m_inPlace(inPlace == InPlace::Allowed)
{
    struct stat existing;
    if (m_calls.stat(m_target.constData(), &existing) != 0) {
        createBeside(nullptr);
        return;
    }
    if (!S_ISREG(existing.st_mode)) {
        openInPlace(false);
        return;
    }
    // A write-protected file stays as it is, although its folder would let
    // it be replaced.
    if (m_calls.canWrite(m_target.constData()) != 0)
        fail(errno);
    createBeside(&existing);
}

ReplacingFile::~ReplacingFile()
{
    if (m_fd >= 0)
        m_calls.close(m_fd);
    if (!m_sibling.isEmpty())
        m_calls.unlink(m_sibling.constData());
    // Last: a signal that came meanwhile ends the program here.
    m_watch.reset();
}

void ReplacingFile::createBeside(const struct stat *existing)
{
    QByteArray name;
    // From before the new file is there until it has the name or is gone.
    m_watch.emplace();
    const int fd = createNewFile(folderOfPath(m_target), name, m_calls);
    if (fd < 0) {
        const int error = errno;
        m_watch.reset();
        // A folder that takes no new file: the target itself was found
        // writable, so it is written where it is, where that may be done.
        if ((error == EACCES || error == EPERM || error == EROFS) && !m_inPlace)
            throw EditorError(noNewFileMessage());
        if (existing && (error == EACCES || error == EPERM))
            return openInPlace(true);
        // Creating can only miss the folder.
        fail(error, MissingEntry::Folder);
    }
    m_fd = fd;
    m_sibling = name;
    m_flush = m_durable;
    if (existing) {
        // Best effort, as an editor saving in place would leave them; only
        // the owner or root may change them.
        m_calls.fchown(fd, existing->st_uid, existing->st_gid);
        m_calls.fchmod(fd, existing->st_mode & 07777);
    }
}

// Writing in place changes no entry of the folder, so it is not synced, and
// the file's own sync stores the bytes and the size. Devices and pipes have
// nothing to flush, and some refuse the call. A pipe that no program reads is
// refused at once rather than waited on.
void ReplacingFile::openInPlace(bool regular)
{
    m_fd = openWithoutWaiting(m_target.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC, m_calls);
    if (m_fd < 0)
        fail(errno);
    m_flush = regular && m_durable;
}

void ReplacingFile::write(QByteArrayView bytes)
{
    if (const int error = writeEveryByte(m_calls, m_fd, bytes.data(), size_t(bytes.size())))
        fail(error);
    m_written += bytes.size();
    // A long file's bytes go to the disk while the rest of it is made.
    if (m_flush && m_written - m_writtenBack >= writebackStep) {
        m_calls.startWriteback(m_fd, m_writtenBack, m_written - m_writtenBack);
        m_writtenBack = m_written;
    }
}

void ReplacingFile::commit()
{
    if (m_flush && m_calls.fsync(m_fd) != 0)
        fail(errno);
    const int fd = std::exchange(m_fd, -1);
    closeChecked(fd, m_calls);
    if (m_sibling.isEmpty())
        return;
    const FolderLock lock(folderOfPath(m_target), m_calls);
    if (m_calls.rename(m_sibling.constData(), m_target.constData()) != 0)
        fail(errno);
    m_sibling.clear();
    // A rename lives in the folder, not in the file: until the folder is on
    // the disk too, a power cut can bring the old file back under the name.
    // By then the new file has its place, yet the save is not complete and
    // is reported.
    if (m_durable)
        lock.sync();
    m_watch.reset();
}

int ReplacingFile::commitKeepingOpen()
{
    if (m_flush && m_calls.fsync(m_fd) != 0)
        fail(errno);
    if (!m_sibling.isEmpty()) {
        if (m_calls.rename(m_sibling.constData(), m_target.constData()) != 0)
            fail(errno);
        m_sibling.clear();
        if (m_durable)
            FolderLock(folderOfPath(m_target), m_calls).sync();
    }
    const int fd = std::exchange(m_fd, -1);
    m_watch.reset();
    return fd;
}

namespace {

// A descriptor for reading the file, or the message of why there is none.
int openToRead(const QByteArray &path, FileSystemCalls &calls, int flags = O_RDONLY | O_CLOEXEC)
{
    const int fd = openWithoutWaiting(path.constData(), flags, calls);
    if (fd < 0) {
        const int error = errno;
        const bool folderThere = isFolder(QFileInfo(QFile::decodeName(path)).absolutePath(), calls);
        fail(error, folderThere ? MissingEntry::File : MissingEntry::Folder);
    }
    return fd;
}

int openToRead(const QString &path, FileSystemCalls &calls)
{
    return openToRead(encoded(path), calls);
}

} // namespace

QByteArray readFileStart(const QString &path, qsizetype size, FileSystemCalls &calls)
{
    const int fd = openToRead(path, calls);

    // Read into a scratch buffer: the caller's bytes change only once all
    // of them have arrived.
    QByteArray scratch(size, '\0');
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = calls.read(fd, scratch.data() + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            closeAndFail(fd, errno, calls);
        if (n == 0) {
            calls.close(fd);
            throw EditorError(readBeyondEndMessage());
        }
        done += n;
    }
    closeChecked(fd, calls);
    return scratch;
}

QByteArray readFileUpTo(const QByteArray &path, qsizetype limit, LastLink link, FileSystemCalls &calls)
{
    const int fd = openToRead(path, calls, O_RDONLY | O_CLOEXEC | (link == LastLink::Refused ? O_NOFOLLOW : 0));
    QByteArray bytes;
    while (bytes.size() < limit) {
        const qsizetype at = bytes.size();
        // Grown as it fills, so that a record costs one page and a long
        // file few reads.
        const qsizetype room = std::min(std::max<qsizetype>(4096, at), limit - at);
        bytes.resize(at + room);
        const ssize_t n = calls.read(fd, bytes.data() + at, size_t(room));
        if (n < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (n < 0)
            closeAndFail(fd, errno, calls);
        bytes.resize(at + n);
        if (n == 0)
            break;
    }
    closeChecked(fd, calls);
    return bytes;
}

QByteArray readWholeFile(const QString &path, FileSystemCalls &calls)
{
    const int fd = openToRead(path, calls);
    QByteArray text;
    if (!readText(fd, text, calls))
        closeAndFail(fd, errno, calls);
    closeChecked(fd, calls);
    const qsizetype zero = text.indexOf('\0');
    return zero < 0 ? text : text.left(zero);
}

QString noNewFileMessage()
{
    return QStringLiteral("the folder takes no new file");
}

QByteArray folderOfTarget(const QString &path, FileSystemCalls &calls)
{
    return folderOfPath(resolvedTarget(encoded(path), calls));
}

void writeWholeFile(const QString &path, const QByteArray &bytes, FileSystemCalls &calls)
{
    // From the look at what is there to the rename, no other writer that
    // takes the lock changes the folder.
    const FolderLock lock(folderOfTarget(path, calls), calls);
    ReplacingFile file(path, calls);
    file.write(bytes);
    file.commit();
}
