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

// Stands in for the combo boxes: entries and text by control name.
class FakeCodedListView : public CodedListView
{
public:
    void setEntries(const QString &control, const QStringList &lines) override { boxes[control] = Box{lines, {}}; }
    QString text(const QString &control) const override { return boxes.value(control).text; }
    void setText(const QString &control, const QString &text) override { boxes[control].text = text; }

    Boxes boxes;
};
