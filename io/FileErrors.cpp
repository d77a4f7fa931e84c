/*
 * Turns an errno from a failed file step into the short message the user sees; a code not listed
 * keeps its number in the text, so every failure still gets a message.
 */
#include "io/FileErrors.h"

#include <cerrno>

QString fileErrorMessage(int errorNumber, MissingEntry missing)
{
    switch (errorNumber) {
    case ENOENT:
        // Only ENOENT needs the caller's MissingEntry: for a missing folder on the path it reads
        // as a bad name, not an absent file.
        return missing == MissingEntry::File ? QStringLiteral("File not found") : QStringLiteral("Invalid filename");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return QStringLiteral("Invalid filename");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    // A UNIX socket, or a device with nothing behind it: no file to open.
    case ENXIO:
        return QStringLiteral("File access denied");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Disk full");
    default:
        return QStringLiteral("I/O error %1").arg(errorNumber);
    }
}

QString readBeyondEndMessage()
{
    return QStringLiteral("Read beyond end of file");
}
