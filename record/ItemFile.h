#pragma once

#include "record/FileSystemCalls.h"
#include "record/ItemRecord.h"

#include <QByteArray>
#include <QString>

// Reading and writing a whole item file, and any other file a front end
// keeps beside it. All throw an EditorError with the message of the step
// that failed (see FileErrors).

// The 400 bytes that a save of the record writes.
QByteArray fileBytesOf(const ItemRecord &record);

// The first 400 bytes of the file, which is opened for reading only and
// without waiting for a pipe's writer; bytes after them are ignored. The record is handed out only when all 400 bytes
// have arrived, so a short or failed read changes nothing of the caller's.
ItemRecord readItemFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());

// Writes the low 8 bits of the 400 entries as the file. A regular file is
// written beside the target and put in its place only when complete, so a
// failure leaves an existing file as it was; the folder is synced after the
// rename, so that once this returns a power cut cannot bring the old file
// back. The replacement keeps the old file's permissions and owner, and a
// link is followed to the file it names. Where the folder takes no new file but the target may be written, the
// target is overwritten in place; a device or pipe is always written
// directly, never replaced.
void writeItemFile(const QString &path, const ItemRecord &record, FileSystemCalls &calls = FileSystemCalls::system());

// The same for any bytes: a text form of a record is written as safely as
// the record.
void writeWholeFile(const QString &path, const QByteArray &bytes, FileSystemCalls &calls = FileSystemCalls::system());

// The text of the file, opened as readItemFile opens it, up to its end or
// its first zero byte (which no text form holds), so a device that never
// ends cannot hold the reader.
QByteArray readWholeFile(const QString &path, FileSystemCalls &calls = FileSystemCalls::system());
