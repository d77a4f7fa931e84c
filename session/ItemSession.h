#pragma once

#include "io/FileSystemCalls.h"
#include "lists/CodedLists.h"
#include "lists/LineList.h"
#include "lists/NameListLayout.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"
#include "session/RecordFiles.h"

#include <QString>

#include <memory>
#include <optional>

// One record being edited, with the name list its coded lists come from: the
// steps of Load and Save, which EditSession's commands take in this order for
// every front end: a front end asks the commands, never the steps.
//
// Load: readItem (the 400 bytes), then showItem (markers, fields, the coded
// lists filled and matched). Save: storeItem (fields, then codes), then
// writeItem. Each step throws an EditorError with the message the user sees.
class ItemSession
{
public:
    // The name list every front end reads unless told otherwise, from the
    // working folder.
    static constexpr char defaultNameListFile[] = "Data.txt";

    explicit ItemSession(FileSystemCalls &calls = FileSystemCalls::system()) : m_files(&calls) {}

    // Where readNameList, readItem and writeItem take their file access from.
    void setFileSystemCalls(FileSystemCalls &calls) { m_files = &calls; }
    FileSystemCalls &fileSystemCalls() const { return *m_files; }

    // Replaces the name list by the file's lines. The list exists, empty,
    // even when the file cannot be read and this throws "Cannot open file".
    void readNameList(const QString &fileName);
    // Gives up the name list; nameList() may not be asked for afterwards.
    void releaseNameList() { NameList.reset(); }
    bool hasNameList() const { return NameList != nullptr; }
    const LineList &nameList() const { return *NameList; }

    // All zero until a file has been read.
    const ItemRecord &itemData() const { return ItemData; }

    // Where the last Load found the marker lines of the name list.
    const NameListMarkers &markers() const { return Markers; }

    // The file last read or written in full; empty before.
    const QString &path() const { return m_path; }

    // Puts back a record and its file that the front end kept from before a
    // Load, as the one being edited: the Load undone.
    void putBack(const ItemRecord &record, const QString &path)
    {
        ItemData = record;
        m_path = path;
    }

    // Reads the file's first 400 bytes. The record is replaced only when all
    // of them arrived: a failed read leaves it as it was. A regular file is
    // read whole, and its fingerprint handed back; none for any other.
    std::optional<RecordFingerprint> readItem(const QString &path);

    // The rest of Load, in its order: the marker scan, the fields, the coded
    // lists filled and then matched. A failure ends it where it happened,
    // with the steps before it done.
    void showItem(FieldView &fields, CodedListView &codedLists);

    // Stores every field, then the ten codes, into the record. A
    // box without an integer ends it there, before any file is touched.
    void storeItem(const FieldView &fields, const CodedListView &codedLists);

    // Writes the record as the file (a new file beside it, renamed into
    // place, so that a failure loses nothing).
    void writeItem(const QString &path);

private:
    FileSystemCalls *m_files;
    std::unique_ptr<LineList> NameList;
    NameListMarkers Markers;
    QString m_path;
    // Last, so that a store past the record's end runs off the object, where
    // the address checks of the test builds see it.
    ItemRecord ItemData{};
};
