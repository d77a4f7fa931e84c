#pragma once

#include "io/FileSystemCalls.h"
#include "io/WholeFile.h"
#include "record/ItemRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// Item records as files: the one road every front end takes to them, the
// window's Load, Save and comparison and every command of mgi alike, so that
// the folder's lock and the check that a file is still what was read are
// written here once. All throw an EditorError with the message of the step
// that failed (see FileErrors).

// The file's first 400 bytes; a longer file loads, a shorter one throws
// "Read beyond end of file". The record is handed out only when all 400 bytes
// have arrived, so a short or failed read changes nothing of the caller's.
ItemRecord readItemFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());

// What a record file held when it was read: its bytes' SHA-256, or that
// there was no file. Small, so that a writer of many files keeps one for
// each without keeping their bytes.
class RecordFingerprint
{
public:
    // No file of the name.
    static RecordFingerprint absent() { return RecordFingerprint(); }
    static RecordFingerprint of(QByteArrayView bytes, LastLink link);

    bool exists() const { return m_exists; }
    // How the file was read, and so how it is read again to compare.
    LastLink link() const { return m_link; }
    // The SHA-256 of the bytes, and one made again from it (as a kept state
    // holds it); 32 bytes.
    QByteArray digest() const { return QByteArray(m_digest.data(), qsizetype(m_digest.size())); }
    static RecordFingerprint withDigest(QByteArrayView digest, LastLink link);
    friend bool operator==(const RecordFingerprint &, const RecordFingerprint &) = default;

private:
    RecordFingerprint() = default;

    std::array<char, 32> m_digest{};
    bool m_exists = false;
    LastLink m_link = LastLink::Followed;
};

// A record file read whole, to be written back: the record, the bytes after
// it (no part of the record, which a writer may keep), and its fingerprint.
class RecordFile
{
public:
    // A file longer than this is no item record.
    static constexpr qsizetype longest = 1 << 20;

    // The bytes as read, at least a record's, and how they were read.
    explicit RecordFile(QByteArray bytes, LastLink link) : m_bytes(std::move(bytes)), m_link(link) {}

    ItemRecord record() const { return recordFromBytes(QByteArrayView(m_bytes).first(itemRecordSize)); }
    // All of the file as it was read.
    const QByteArray &bytes() const { return m_bytes; }
    QByteArrayView tail() const { return QByteArrayView(m_bytes).sliced(itemRecordSize); }
    // Made when asked for: most files that are read are not written.
    RecordFingerprint fingerprint() const { return RecordFingerprint::of(m_bytes, m_link); }

private:
    QByteArray m_bytes;
    LastLink m_link;
};

// The whole file, up to RecordFile::longest bytes: a longer one throws "longer
// than 1048576 bytes: no item record", a shorter one than a record "Read
// beyond end of file". A path given as bytes is taken as it is, for names
// that are no text.
RecordFile readRecordFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());
RecordFile readRecordFile(const QByteArray &path, LastLink link, FileSystemCalls &calls = FileSystemCalls::system());

// Whether the file holds what it held when the fingerprint was taken (or is
// still not there), read again as it was read then; a file that cannot be
// read holds nothing. Only under the folder's lock (FolderLock) does the
// answer hold until the caller's write.
bool holdsAsRead(const QByteArray &path, const RecordFingerprint &read, FileSystemCalls &calls = FileSystemCalls::system());

// Writes the low 8 bits of the 400 entries as the file, as safely as
// writeWholeFile writes any file, under the folder's lock. This is Save: a
// file changed since it was loaded is overwritten.
void writeItemFile(const QString &path, const ItemRecord &record, FileSystemCalls &calls = FileSystemCalls::system());

// The same for a writer that read the file first: under the lock, before
// anything is written, the file must still be as `read` says, else nothing
// is written and this throws an EditorError (changedSinceReadMessage()).
void writeItemFile(const QString &path, const ItemRecord &record, const RecordFingerprint &read,
                   FileSystemCalls &calls = FileSystemCalls::system());

QString changedSinceReadMessage();

// Whether the path names a regular file (links followed) of at most
// RecordFile::longest bytes: one whose fingerprint tells whether another
// program changed it. A device, a pipe, a longer file or one that cannot be
// looked at is not.
bool isRegularRecordFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());
