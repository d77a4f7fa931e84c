#pragma once

#include "lists/CodedLists.h"

#include <QMap>
#include <QStringList>

struct Box
{
    QStringList entries;
    QString text;
};
using Boxes = QMap<QString, Box>;

// Stands in for the combo boxes: entries and text by field key.
class FakeCodedListView : public CodedListView
{
public:
    void setEntries(const RecordField &field, const QStringList &lines) override
    {
        boxes[field.name()] = Box{lines, {}};
    }
    QStringList entries(const RecordField &field) const override { return boxes.value(field.name()).entries; }
    QString text(const RecordField &field) const override { return boxes.value(field.name()).text; }
    void setText(const RecordField &field, const QString &text) override { boxes[field.name()].text = text; }

    Boxes boxes;
};
