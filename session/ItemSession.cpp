#include "session/ItemSession.h"

#include "record/KindDescriptors.h"
#include "session/RecordFiles.h"

void ItemSession::readNameList(const QString &fileName)
{
    // Made before the read, so that a file that cannot be read leaves an
    // empty list rather than none.
    NameList = std::make_unique<LineList>();
    NameList->loadFromFile(fileName, *m_files);
}

std::optional<RecordFingerprint> ItemSession::readItem(const QString &path)
{
    // Both reads hand out a record only once all 400 bytes arrived, and
    // fail with the same messages; a device or a pipe is read no further.
    std::optional<RecordFingerprint> fingerprint;
    if (isRegularRecordFile(path, *m_files)) {
        const RecordFile file = readRecordFile(path, *m_files);
        ItemData = file.record();
        fingerprint = file.fingerprint();
    } else {
        ItemData = readItemFile(path, *m_files);
    }
    m_path = path;
    return fingerprint;
}

void ItemSession::showItem(FieldView &fields, CodedListView &codedLists)
{
    scanMarkers(*NameList, Markers);
    ShowFields(ItemData, fields);
    fillCodedLists(*NameList, Markers, codedLists);
    matchCodedLists(*NameList, Markers, ItemData, codedLists);
}

void ItemSession::storeItem(const FieldView &fields, const CodedListView &codedLists)
{
    StoreFields(fields, ItemData);
    storeCodes(codedLists, ItemData);
}

void ItemSession::writeItem(const QString &path)
{
    writeItemFile(path, ItemData, *m_files);
    m_path = path;
}
