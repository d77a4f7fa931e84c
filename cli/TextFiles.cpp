/*
 * Reads and writes whole files, and turns each failure into an EditorError that carries the
 * editor's file message.
 */
#include "cli/TextFiles.h"

#include "record/EditorError.h"
#include "record/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

QByteArray readWholeFile(const QString &path)
{
    // A folder opens but cannot be read, as an item file's read finds.
    if (QFileInfo(path).isDir())
        throw EditorError(fileErrorMessage(EISDIR));
    QFile file(path);
    // errno is cleared first, so that a failure that sets no errno is reported as EIO and not by a
    // value left from an earlier call.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw EditorError(fileErrorMessage(errno ? errno : EIO));
    const QByteArray bytes = file.readAll();
    // A failure after a good open is reported as EIO.
    if (file.error() != QFileDevice::NoError)
        throw EditorError(fileErrorMessage(EIO));
    return bytes;
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a file of its own, and puts it in place of the target only on commit().
    // A failed write leaves the old file untouched.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw EditorError(fileErrorMessage(errno ? errno : EIO, MissingEntry::Folder));
    file.write(bytes);
    errno = 0;
    if (!file.commit())
        throw EditorError(fileErrorMessage(errno ? errno : EIO));
}
