#pragma once

#include "io/FileSystemCalls.h"
#include "record/ItemRecord.h"

#include <QString>

// An item record as a file. Both throw an EditorError with the message of the
// step that failed (see FileErrors).

// The file's first 400 bytes; a longer file loads, a shorter one throws
// "Read beyond end of file". The record is handed out only when all 400 bytes
// have arrived, so a short or failed read changes nothing of the caller's.
ItemRecord readItemFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());

// Writes the low 8 bits of the 400 entries as the file, as safely as
// writeWholeFile writes any file.
void writeItemFile(const QString &path, const ItemRecord &record, FileSystemCalls &calls = FileSystemCalls::system());
