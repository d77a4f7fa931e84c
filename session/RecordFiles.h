#pragma once

#include "io/FileSystemCalls.h"
#include "io/FileTransaction.h"
#include "io/FolderLock.h"
#include "io/WholeFile.h"
#include "record/ItemRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
bool holdsAsRead(const QByteArray &path, const RecordFingerprint &read,
                 FileSystemCalls &calls = FileSystemCalls::system());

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

// What would stop a file's replacement in a transaction, found before any
// new file is written: `where` the file or folder, `why` the cause.
struct ReplacementObstacle
{
    QByteArray where;
    QString why;
};

// Record files replaced together, mgi apply's table: every new file written
// first (io/FileTransaction), then, under the locks of all their folders,
// each file read again just before its own rename. What would stop a rename
// for a reason that is there from the start is looked for before anything
// is written, so that a transaction that cannot be finished is not begun.
//
// A record of a transaction is never written in place, since that could not
// be undone: a folder that takes no new file is an obstacle. Paths are
// without links: the caller has resolved them.
class RecordTransaction
{
public:
    explicit RecordTransaction(FileSystemCalls &calls = FileSystemCalls::system());
    // Removes the new files that have not taken their names, then lets the
    // locks go.
    ~RecordTransaction();
    RecordTransaction(const RecordTransaction &) = delete;
    RecordTransaction &operator=(const RecordTransaction &) = delete;

    // What would stop the target from being replaced, or made when
    // `existing` (its status now) is null: a folder that takes no new file or
    // keeps its entries (append-only), a file that is immutable or
    // append-only, another user's file in a sticky folder, a file the user
    // may not write ("File access denied", as a Save says).
    // `flags`, when known, are the file's from its lstat (FileSystemCalls).
    std::optional<ReplacementObstacle> obstacle(const QByteArray &target, const struct stat *existing, int flags = -1);

    // Writes the target's new file. `read` is what the file held when its
    // bytes were made (absent for none), `existing` its status then. Throws
    // an EditorError; the new file is then gone.
    void add(const QByteArray &target, QByteArrayView bytes, const struct stat *existing,
             const RecordFingerprint &read);

    qsizetype size() const { return m_files.size(); }
    const QByteArray &target(qsizetype index) const { return m_files.target(index); }
    // How many files, from the first, have been replaced.
    qsizetype replaced() const { return m_files.renamed(); }

    // Takes the lock of every folder, in the order of their devices and
    // inodes, so that two transactions over the same folders never wait for
    // each other in turn, within FolderLock::wait in all. Throws a
    // FolderBusyError, or an EditorError whose folder lockedFolder() names.
    void lockFolders();
    const QByteArray &lockedFolder() const { return m_lockingFolder; }

    // Under the locks: the files not yet replaced that no longer look as
    // they were read (a look at their status, not their bytes), so that a
    // change made before the locks were taken refuses the transaction before
    // any rename.
    std::vector<qsizetype> changedSinceRead() const;

    // Reads the next file again and, when it holds what it held, gives its
    // new file the name: true. False when it was changed meanwhile (by a
    // program that takes no lock): nothing of it is replaced. Throws an
    // EditorError when the rename fails, naming the cause when one is found.
    bool replaceNext();

    // Removes the new files that have not taken their names.
    void removeNewFiles() { m_files.removeNewFiles(); }

    // Stores the folders' entries on the disk; throws an EditorError.
    void syncFolders() const;

private:
    struct FolderFacts;
    const FolderFacts &factsOf(const QByteArray &folder);

    // What a file's status says of a change, without its bytes.
    struct Look
    {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
    };
    static Look lookOf(const struct stat &info);

    struct Planned
    {
        RecordFingerprint read;
        Look look;
    };

    FileSystemCalls &m_calls;
    std::vector<std::unique_ptr<FolderLock>> m_locks; // before the files: held until they are gone
    FileTransaction m_files;
    std::vector<Planned> m_planned;
    std::map<QByteArray, std::unique_ptr<FolderFacts>> m_folders;
    QByteArray m_lockingFolder;
    std::optional<uid_t> m_user; // asked once
};

// Whether the path names a regular file (links followed) of at most
// RecordFile::longest bytes: one whose fingerprint tells whether another
// program changed it. A device, a pipe, a longer file or one that cannot be
// looked at is not.
bool isRegularRecordFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());
