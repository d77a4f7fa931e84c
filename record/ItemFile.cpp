/*
 * Reads an item file's first itemRecordSize bytes into a record, and writes a record back as its
 * file bytes.
 */
#include "record/ItemFile.h"

#include "io/WholeFile.h"

ItemRecord readItemFile(const QString &path, FileSystemCalls &calls)
{
    return recordFromBytes(readFileStart(path, itemRecordSize, calls));
}

void writeItemFile(const QString &path, const ItemRecord &record, FileSystemCalls &calls)
{
    writeWholeFile(path, fileBytesOf(record), calls);
}
