#pragma once

#include "io/EndingSignals.h"
#include "io/FileSystemCalls.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reading and writing whole files, for the item records and any other file a
// front end keeps beside them. All throw an EditorError with the message of
// the step that failed (see FileErrors).

// The first `size` bytes of the file, which is opened for reading only and
// without waiting for a pipe's writer; bytes after them are ignored. They are
// handed out only when all of them have arrived, so a short or failed read
// changes nothing of the caller's: a short one throws "Read beyond end of file".
QByteArray readFileStart(const QString &path, qsizetype size, FileSystemCalls &calls = FileSystemCalls::system());

// Whether a link as the last part of a path is followed to the file it names.
enum class LastLink { Followed, Refused };

// The file's bytes up to its end or to `limit` bytes, whichever comes first,
// opened as readFileStart opens it (a link refused with ELOOP's message when
// asked), so a caller that asks one more than it takes tells a longer file.
QByteArray readFileUpTo(const QByteArray &path, qsizetype limit, LastLink link,
                        FileSystemCalls &calls = FileSystemCalls::system());

// The text of the file, opened as readFileStart opens it, up to its end or
// its first zero byte (which no text form holds), so a device that never
// ends cannot hold the reader.
QByteArray readWholeFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());

// Writes the bytes as the file. A regular file is written beside the target
// and put in its place only when complete, so a failure leaves an existing
// file as it was; the folder is synced after the rename, so that once this
// returns a power cut cannot bring the old file back. The replacement keeps
// the old file's permissions and owner, and a link is followed to the file it
// names. Where the folder takes no new file but the target may be written,
// the target is overwritten in place; a device or pipe is always written
// directly, never replaced. The folder's lock (FolderLock) is held
// throughout: a FolderBusyError when another program holds it.
void writeWholeFile(const QString &path, const QByteArray &bytes, FileSystemCalls &calls = FileSystemCalls::system());

// The folder whose entry writeWholeFile replaces: the one that holds the
// file the path names, links followed, or that is to hold a new one. Throws
// an EditorError when what the path names cannot be told.
QByteArray folderOfTarget(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());

// What a file that may not be written in place meets in a folder that takes
// no new file.
QString noNewFileMessage();

// The same written in pieces, for a file too long to be held whole: opened
// (and checked) as writeWholeFile opens it, written piece by piece, and put
// in place by commit(). One that is given up before its commit, or whose
// commit fails, is removed, and an existing file of its name stays as it was
// (unless it had to be overwritten in place). The rename is made under the
// folder's lock.
class ReplacingFile
{
public:
    // Unsynced: for a file that is written again and again and matters only
    // should the program end before it is written next, its bytes and its
    // name are left to the system's own writeback, without a wait.
    enum class Durability { Synced, Unsynced };

    // Where the folder takes no new file: a record (Allowed) is written in
    // place, as a Save of old did, once found writable; a file that is worth
    // nothing half written (Refused) throws noNewFileMessage().
    enum class InPlace { Allowed, Refused };

    explicit ReplacingFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system(),
                           Durability durability = Durability::Synced, InPlace inPlace = InPlace::Allowed);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    void write(QByteArrayView bytes);
    void commit();
    // The file being written, until its commit.
    int descriptor() const { return m_fd; }
    // Commits as commit() does, but hands over the file still open: a lock
    // taken on it before holds for the file under its name from the moment
    // it has the name. The caller closes it.
    int commitKeepingOpen();

private:
    void createBeside(const struct stat *existing);
    void openInPlace(bool regular);

    FileSystemCalls &m_calls;
    QByteArray m_target;  // the file the name stands for, links followed
    QByteArray m_sibling; // the new file beside it, until it has the name
    int m_fd = -1;
    bool m_flush = false; // a regular file is flushed before it counts as written
    bool m_durable = true;
    bool m_inPlace = true;
    // While the new file is there, a signal that asks to end waits until it
    // has its name or is gone (io/EndingSignals.h). Nothing is thrown: the
    // callers, the window's among them, need not know of signals.
    std::optional<SignalWatch> m_watch;
    off_t m_written = 0;
    off_t m_writtenBack = 0; // where the last writeback that was started ended
    static constexpr off_t writebackStep = 8 << 20;
};
