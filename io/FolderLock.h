#pragma once

#include "base/EditorError.h"
#include "io/FileSystemCalls.h"

#include <QByteArray>
#include <QList>

#include <chrono>

#include <sys/types.h>

// The lock that every writer of records in a folder takes from its last read
// of a file to the file's rename: mgi's set, import and apply, and the
// window's Save. It is an advisory flock on the folder's own descriptor, so
// no lock file is ever made or left; programs that do not take it are not
// held back by it.
//
// A lock another program holds is waited for a bounded time, then given up
// with a FolderBusyError. Within one process the lock of a folder is taken
// once and shared: a writer that holds it may call a step that takes it again.

// The folder's lock was held by another program for all of the wait: "DIR
// is busy: another program is writing records there", in mgi and the window.
class FolderBusyError : public EditorError
{
public:
    explicit FolderBusyError(QByteArray folder);
    const QByteArray &folder() const { return m_folder; }

private:
    QByteArray m_folder;
};

class FolderLock
{
public:
    // How long another program's lock is waited for, in all.
    static constexpr std::chrono::milliseconds wait{5000};

    // Locks the folder (a path that names one, links followed), waiting
    // until the deadline at most. Throws a FolderBusyError when it passes,
    // an EditorError when the folder cannot be opened.
    FolderLock(const QByteArray &folder, FileSystemCalls &calls = FileSystemCalls::system());
    FolderLock(const QByteArray &folder, std::chrono::steady_clock::time_point deadline, FileSystemCalls &calls);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Stores the folder's entries on the disk (after renames in it).
    // Throws an EditorError when the system cannot.
    void sync() const;

    struct Held;

private:
    FileSystemCalls &m_calls;
    Held *m_held = nullptr;
};

// The folder a file's entry lives in: the path up to its last slash.
QByteArray folderOfPath(const QByteArray &path);
