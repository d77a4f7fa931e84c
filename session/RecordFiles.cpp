#include "session/RecordFiles.h"

#include "base/EditorError.h"
#include "io/FileErrors.h"
#include "io/FolderLock.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>

ItemRecord readItemFile(const QString &path, FileSystemCalls &calls)
{
    return recordFromBytes(readFileStart(path, itemRecordSize, calls));
}

RecordFingerprint RecordFingerprint::of(QByteArrayView bytes, LastLink link)
{
    RecordFingerprint fingerprint;
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    std::copy(hash.begin(), hash.end(), fingerprint.m_digest.begin());
    fingerprint.m_exists = true;
    fingerprint.m_link = link;
    return fingerprint;
}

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
    QByteArray bytes = readFileUpTo(path, RecordFile::longest + 1, link, calls);
    if (bytes.size() > RecordFile::longest)
        throw EditorError(QStringLiteral("longer than %1 bytes: no item record").arg(RecordFile::longest));
    if (bytes.size() < itemRecordSize)
        throw EditorError(readBeyondEndMessage());
    return RecordFile(std::move(bytes), link);
}

RecordFile readRecordFile(const QString &path, FileSystemCalls &calls)
{
    return readRecordFile(QFile::encodeName(path), LastLink::Followed, calls);
}

bool holdsAsRead(const QByteArray &path, const RecordFingerprint &read, FileSystemCalls &calls)
{
    if (!read.exists()) {
        struct stat info;
        return calls.lstat(path.constData(), &info) != 0 && errno == ENOENT;
    }
    try {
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

bool isRegularRecordFile(const QString &path, FileSystemCalls &calls)
{
    struct stat info;
    return calls.stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
           && info.st_size <= RecordFile::longest;
}
