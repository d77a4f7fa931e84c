#pragma once

#include "lists/CodedLists.h"
#include "ui/FieldBindings.h"

// The coded lists as the main window's combo boxes hold them.
class WindowCodedListView : public CodedListView
{
public:
    explicit WindowCodedListView(const FieldControls &controls) : m_controls(controls) {}

    void setEntries(const RecordField &field, const QStringList &lines) override;
    QStringList entries(const RecordField &field) const override;
    QString text(const RecordField &field) const override;
    void setText(const RecordField &field, const QString &text) override;

private:
    const FieldControls &m_controls;
};
