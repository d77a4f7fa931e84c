#pragma once

#include "record/RecordFields.h"

#include <QHash>
#include <QSet>

// The main window's boxes and buttons as plain data, by component name; the
// quality buttons form one group, as on the window.
class FakeFields : public FieldView
{
public:
    QString text(const QString &control) const override { return m_texts.value(control); }
    void setText(const QString &control, const QString &text) override { m_texts[control] = text; }
    bool isChecked(const QString &control) const override { return m_checked.contains(control); }
    void setChecked(const QString &control, bool checked) override
    {
        if (checked && isQualityButton(control)) {
            for (const char *button : qualityButtons)
                m_checked.remove(QString::fromLatin1(button));
        }
        if (checked)
            m_checked.insert(control);
        else
            m_checked.remove(control);
    }

private:
    static bool isQualityButton(const QString &control) { return control.startsWith(u"RadioButton"); }

    QHash<QString, QString> m_texts;
    QSet<QString> m_checked;
};
