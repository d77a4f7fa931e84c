#pragma once

#include "lists/CodedLists.h"

#include <QHash>

// The ten combo boxes as plain data: entries and text by component name.
class FakeCodedLists : public CodedListView
{
public:
    void setEntries(const QString &control, const QStringList &lines) override
    {
        m_entries[control] = lines;
        m_texts[control].clear();
    }
    QString text(const QString &control) const override { return m_texts.value(control); }
    void setText(const QString &control, const QString &text) override { m_texts[control] = text; }

    QStringList entries(const QString &control) const { return m_entries.value(control); }

private:
    QHash<QString, QStringList> m_entries;
    QHash<QString, QString> m_texts;
};
