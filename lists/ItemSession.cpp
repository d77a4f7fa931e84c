#include "lists/ItemSession.h"

#include "record/ItemFile.h"

void ItemSession::readNameList(const QString &fileName)
{
    // Made before the read, so that a file that cannot be read leaves an
    // empty list rather than none.
    NameList = std::make_unique<LineList>();
    NameList->loadFromFile(fileName, *m_files);
}

void ItemSession::readItem(const QString &path)
{
    // readItemFile hands out a record only once all 400 bytes arrived.
    ItemData = readItemFile(path, *m_files);
}

void ItemSession::showItem(FieldView &fields, CodedListView &codedLists)
{
    scanMarkers();
    showFields(fields);
    fillCodedLists(codedLists);
    matchCodedLists(codedLists);
}

void ItemSession::storeItem(const FieldView &fields, const CodedListView &codedLists)
{
    storeFields(fields);
    storeCodes(codedLists);
}

void ItemSession::writeItem(const QString &path) const
{
    writeItemFile(path, ItemData, *m_files);
}

void ItemSession::scanMarkers()
{
    ::scanMarkers(*NameList, Markers);
}

void ItemSession::showFields(FieldView &fields) const
{
    ShowFields(ItemData, fields);
}

void ItemSession::fillCodedLists(CodedListView &codedLists) const
{
    ::fillCodedLists(*NameList, Markers, codedLists);
}

void ItemSession::matchCodedLists(CodedListView &codedLists) const
{
    ::matchCodedLists(*NameList, Markers, ItemData, codedLists);
}

void ItemSession::storeFields(const FieldView &fields)
{
    StoreFields(fields, ItemData);
}

void ItemSession::storeCodes(const CodedListView &codedLists)
{
    ::storeCodes(codedLists, ItemData);
}
