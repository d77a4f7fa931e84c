/*
 * Reads and writes item record files and replaces many of them together without losing another
 * program's change. Whole reads fingerprint the bytes with SHA-256, and holdsAsRead reads the file
 * again the same way to compare. A single write takes the folder's lock and checks the fingerprint
 * before writeWholeFile. RecordTransaction is used in order: obstacle before anything is written,
 * add for each new file, lockFolders, changedSinceRead, replaceNext once per file, then
 * syncFolders. Folder facts are cached per folder in m_folders and shared by obstacle, add and
 * replaceNext.
 */
#include "session/RecordFiles.h"

#include "base/EditorError.h"
#include "io/FileErrors.h"
#include "io/FolderLock.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <linux/fs.h>

ItemRecord readItemFile(const QString &path, FileSystemCalls &calls)
{
    return recordFromBytes(readFileStart(path, itemRecordSize, calls));
}

// SHA-256 gives exactly 32 bytes, so the hash fills the digest array whole.
RecordFingerprint RecordFingerprint::of(QByteArrayView bytes, LastLink link)
{
    RecordFingerprint fingerprint;
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    std::copy(hash.begin(), hash.end(), fingerprint.m_digest.begin());
    fingerprint.m_exists = true;
    fingerprint.m_link = link;
    return fingerprint;
}

// At most 32 bytes are copied; a shorter digest leaves the rest of the array as it was
// initialised, and a longer one is cut.
RecordFingerprint RecordFingerprint::withDigest(QByteArrayView digest, LastLink link)
{
    RecordFingerprint fingerprint;
    std::copy_n(digest.begin(), std::min(digest.size(), qsizetype(fingerprint.m_digest.size())),
                fingerprint.m_digest.begin());
    fingerprint.m_exists = true;
    fingerprint.m_link = link;
    return fingerprint;
}

RecordFile readRecordFile(const QByteArray &path, LastLink link, FileSystemCalls &calls)
{
    // One byte past the limit is asked for, so that a file of exactly 1048576 bytes passes while
    // one of 1048577 comes back with 1048577 bytes and is refused.
    QByteArray bytes = readFileUpTo(path, RecordFile::longest + 1, link, calls);
    if (bytes.size() > RecordFile::longest)
        throw EditorError(QStringLiteral("longer than %1 bytes: no item record").arg(RecordFile::longest));
    // A file shorter than a record throws the same message as readItemFile gives.
    if (bytes.size() < itemRecordSize)
        throw EditorError(readBeyondEndMessage());
    return RecordFile(std::move(bytes), link);
}

RecordFile readRecordFile(const QString &path, FileSystemCalls &calls)
{
    // The text path becomes file-name bytes, and links are followed as a Save follows them.
    return readRecordFile(QFile::encodeName(path), LastLink::Followed, calls);
}

bool holdsAsRead(const QByteArray &path, const RecordFingerprint &read, FileSystemCalls &calls)
{
    // An absent fingerprint holds only while lstat says ENOENT; any other failure counts as
    // changed. lstat also counts a dangling link as present.
    if (!read.exists()) {
        struct stat info;
        return calls.lstat(path.constData(), &info) != 0 && errno == ENOENT;
    }
    try {
        // The file is read again with the same link handling; any read error, such as a file grown
        // past the limit, means it no longer holds.
        return readRecordFile(path, read.link(), calls).fingerprint() == read;
    } catch (const EditorError &) {
        return false;
    }
}

void writeItemFile(const QString &path, const ItemRecord &record, FileSystemCalls &calls)
{
    writeWholeFile(path, fileBytesOf(record), calls);
}

void writeItemFile(const QString &path, const ItemRecord &record, const RecordFingerprint &read, FileSystemCalls &calls)
{
    // The write takes the same lock again, so from the look to the rename no
    // other writer that takes it comes between.
    const FolderLock lock(folderOfTarget(path, calls), calls);
    if (!holdsAsRead(QFile::encodeName(path), read, calls))
        throw EditorError(changedSinceReadMessage());
    writeWholeFile(path, fileBytesOf(record), calls);
}

QString changedSinceReadMessage()
{
    return QStringLiteral("changed by another program since it was read; not written");
}

// What a folder of a transaction is, looked at once for all of its files.
struct RecordTransaction::FolderFacts
{
    std::optional<ReplacementObstacle> obstacle; // of every file in it
    // sticky and owner are filled only when the folder has no obstacle; otherwise they stay false
    // and 0.
    bool sticky = false;
    uid_t owner = 0;
    bool written = false; // a new file is in it
};

namespace {

QString appendOnlyMessage()
{
    return QStringLiteral("append-only (chattr +a)");
}

// What keeps the file from being replaced, the folder's facts aside.
std::optional<QString> fileObstacle(const QByteArray &target, const struct stat &existing, int flags, bool sticky,
                                    uid_t folderOwner, uid_t user, FileSystemCalls &calls)
{
    // Negative flags mean they are not yet known, so they are asked for here; failing to get them
    // is itself the obstacle.
    if (flags < 0 && calls.inodeFlags(target.constData(), &flags) != 0)
        return fileErrorMessage(errno);
    // Neither may be renamed over, not even by root.
    if (flags & FS_IMMUTABLE_FL)
        return QStringLiteral("immutable (chattr +i)");
    if (flags & FS_APPEND_FL)
        return appendOnlyMessage();
    // In a sticky folder only root, the file's owner or the folder's owner may rename over the
    // file.
    if (sticky && user != 0 && existing.st_uid != user && folderOwner != user)
        return QStringLiteral("another user's file in a sticky folder (chmod +t)");
    // Refused as a Save refuses it, although the folder would let it be
    // replaced. Root may write any file that the flags and the file system
    // (the folder's look) allow.
    if (user != 0 && calls.canWrite(target.constData()) != 0)
        return fileErrorMessage(errno);
    return std::nullopt;
}

} // namespace

RecordTransaction::RecordTransaction(FileSystemCalls &calls) : m_calls(calls), m_files(calls)
{
}

RecordTransaction::~RecordTransaction() = default;

const RecordTransaction::FolderFacts &RecordTransaction::factsOf(const QByteArray &folder)
{
    // Each folder is looked at once per transaction; later calls get the facts found then.
    auto known = m_folders.find(folder);
    if (known != m_folders.end())
        return *known->second;
    auto facts = std::make_unique<FolderFacts>();
    struct stat info;
    int flags = 0;
    // The write check comes first, so a folder the user cannot add to reports noNewFileMessage;
    // otherwise errno comes from whichever of stat or the flags failed.
    if (m_calls.canWrite(folder.constData()) != 0)
        facts->obstacle = ReplacementObstacle{folder, noNewFileMessage()};
    else if (m_calls.stat(folder.constData(), &info) != 0 || m_calls.inodeFlags(folder.constData(), &flags) != 0)
        facts->obstacle = ReplacementObstacle{folder, fileErrorMessage(errno, MissingEntry::Folder)};
    // New entries may be made in it, but none taken away: a new file would
    // stay there for ever under its own name.
    else if (flags & FS_APPEND_FL)
        facts->obstacle = ReplacementObstacle{folder, appendOnlyMessage()};
    else {
        facts->sticky = (info.st_mode & S_ISVTX) != 0;
        facts->owner = info.st_uid;
    }
    return *m_folders.emplace(folder, std::move(facts)).first->second;
}

std::optional<ReplacementObstacle> RecordTransaction::obstacle(const QByteArray &target, const struct stat *existing,
                                                               int flags)
{
    // A folder obstacle wins over the file's own, and when no file exists only the folder matters.
    const FolderFacts &facts = factsOf(folderOfPath(target));
    if (facts.obstacle)
        return facts.obstacle;
    if (!existing)
        return std::nullopt;
    // The effective user is asked on the first file that exists and kept for the rest.
    if (!m_user)
        m_user = m_calls.effectiveUser();
    if (const auto why = fileObstacle(target, *existing, flags, facts.sticky, facts.owner, *m_user, m_calls))
        return ReplacementObstacle{target, *why};
    return std::nullopt;
}

RecordTransaction::Look RecordTransaction::lookOf(const struct stat &info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

void RecordTransaction::add(const QByteArray &target, QByteArrayView bytes, const struct stat *existing,
                            const RecordFingerprint &read)
{
    // The file is written before anything is recorded, so a write that throws leaves m_planned
    // matching m_files index for index.
    m_files.write(target, bytes, existing);
    m_planned.push_back({read, existing ? lookOf(*existing) : Look{}});
    const QByteArray folder = folderOfPath(target);
    // factsOf makes sure the folder has an entry before at(); marking it written is what makes
    // lockFolders lock it.
    factsOf(folder);
    m_folders.at(folder)->written = true;
}

void RecordTransaction::lockFolders()
{
    // Folders are sorted by device and inode, the path only breaking ties, so every transaction
    // locks shared folders in the same order.
    std::vector<std::pair<std::pair<dev_t, ino_t>, QByteArray>> folders;
    for (const auto &[folder, facts] : m_folders) {
        struct stat info;
        // Only folders that received a new file are locked; one that can no longer be looked at is
        // skipped.
        if (facts->written && m_calls.stat(folder.constData(), &info) == 0)
            folders.push_back({{info.st_dev, info.st_ino}, folder});
    }
    std::sort(folders.begin(), folders.end());
    // One deadline for all locks, so the whole loop waits at most FolderLock::wait, not that much
    // per folder.
    const auto deadline = std::chrono::steady_clock::now() + FolderLock::wait;
    for (const auto &[key, folder] : folders) {
        // Set before each lock, so that when a FolderLock throws, lockedFolder() names the folder
        // that failed.
        m_lockingFolder = folder;
        m_locks.push_back(std::make_unique<FolderLock>(folder, deadline, m_calls));
    }
}

std::vector<qsizetype> RecordTransaction::changedSinceRead() const
{
    std::vector<qsizetype> changed;
    // Files already renamed are skipped; only those still to be replaced are looked at.
    for (qsizetype i = replaced(); i < size(); ++i) {
        const Planned &planned = m_planned[std::size_t(i)];
        const QByteArray &path = target(i);
        struct stat info;
        // A file read with its last link refused is looked at with lstat, so the link itself is
        // compared.
        const int result = planned.read.link() == LastLink::Refused ? m_calls.lstat(path.constData(), &info)
                                                                    : m_calls.stat(path.constData(), &info);
        // For a file that was absent, any entry now, or a failure other than ENOENT, counts as a
        // change.
        if (!planned.read.exists()) {
            if (result == 0 || errno != ENOENT)
                changed.push_back(i);
            continue;
        }
        const Look now = lookOf(info);
        const Look &then = planned.look;
        const auto same = [](const timespec &a, const timespec &b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        // Not the status change time: a flag or a mode set meanwhile is no
        // change of the bytes, and the rename says what it stops.
        if (result != 0 || now.device != then.device || now.inode != then.inode || now.size != then.size
            || !same(now.modified, then.modified))
            changed.push_back(i);
    }
    return changed;
}

bool RecordTransaction::replaceNext()
{
    const qsizetype next = replaced();
    const Planned &planned = m_planned[std::size_t(next)];
    const QByteArray &path = target(next);
    // The bytes are compared, not just the status; false leaves this file and all after it
    // unrenamed.
    if (!holdsAsRead(path, planned.read, m_calls))
        return false;
    try {
        m_files.renameNext(planned.read.exists());
    } catch (const EditorError &error) {
        // The cause, looked for again: a flag set since the first look.
        struct stat info;
        const bool exists = m_calls.lstat(path.constData(), &info) == 0;
        const QByteArray folder = folderOfPath(path);
        // The cached facts are dropped so the folder is looked at afresh, and the written mark is
        // restored because its new files are still there.
        m_folders.erase(folder);
        std::optional<ReplacementObstacle> cause = obstacle(path, exists ? &info : nullptr);
        m_folders.at(folder)->written = true;
        // With no cause found, the rename's own error goes out unchanged.
        if (!cause)
            throw;
        // A cause found on the file itself is given bare; a folder's cause is prefixed with the
        // folder's name and ": ".
        throw EditorError(cause->where == path ? cause->why
                                               : QFile::decodeName(cause->where) + QStringLiteral(": ") + cause->why);
    }
    return true;
}

void RecordTransaction::syncFolders() const
{
    // Only folders whose lock is held are synced, which are exactly those that received new files.
    for (const auto &lock : m_locks)
        lock->sync();
}

bool isRegularRecordFile(const QString &path, FileSystemCalls &calls)
{
    struct stat info;
    // stat follows links, and the size limit matches readRecordFile, so a file whose reading would
    // throw for its length is not counted here.
    return calls.stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
           && info.st_size <= RecordFile::longest;
}
