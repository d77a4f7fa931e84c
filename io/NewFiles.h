#pragma once

#include "io/FileSystemCalls.h"

#include <QByteArray>
#include <QByteArrayView>

// Every new file the program writes beside a file it is to replace (a
// record's, a table's, the kept state's) is named by one scheme:
// ".mgi-new-PID-N", PID the process that writes it. Hidden, it stays out of
// listings and of patterns such as *.mgi; by its PID, the next writer in the
// folder tells one that a process left when it was killed (removed) from one
// that a running process is still to rename (kept).

// Creates a new file in the folder, for writing only, named by the scheme,
// and sets `name` to its path; returns the descriptor, or -1 with errno.
// A process's first new file in a folder removes the leftovers there first.
int createNewFile(const QByteArray &folder, QByteArray &name, FileSystemCalls &calls);

// Removes the new files in the folder that processes which have ended left
// there, and no other.
void removeLeftovers(const QByteArray &folder, FileSystemCalls &calls = FileSystemCalls::system());

// Whether an entry's name is one of the scheme.
bool isNewFileName(QByteArrayView name);
