#pragma once

#include "lists/CodedLists.h"
#include "ui/ControlTable.h"

// The coded lists as the main window's combo boxes hold them.
class ComboListView : public CodedListView
{
public:
    explicit ComboListView(const ControlSet &controls)
        : m_controls(controls)
    {
    }

    void setEntries(const QString &control, const QStringList &lines) override;
    QString text(const QString &control) const override;
    void setText(const QString &control, const QString &text) override;

private:
    const ControlSet &m_controls;
};
