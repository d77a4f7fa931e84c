#pragma once

#include "record/RecordFields.h"

#include <QMap>
#include <QStringList>

// The names of the quality buttons, as tests know them.
inline const QStringList radioButtons = {"RadioButton1", "RadioButton2", "RadioButton3"};

// Stands in for the main window: texts and check states by control name,
// with the three radio buttons as one group.
class FakeFieldView : public FieldView
{
public:
    QString text(const QString &control) const override { return texts.value(control); }
    void setText(const QString &control, const QString &text) override { texts[control] = text; }
    bool isChecked(const QString &control) const override { return checked.value(control); }
    void setChecked(const QString &control, bool on) override
    {
        if (on && radioButtons.contains(control))
            for (const QString &button : radioButtons)
                checked[button] = false;
        checked[control] = on;
    }

    // -1 for none; -2 when more than one is checked, which no group allows.
    int checkedRadio() const
    {
        int found = -1;
        for (int i = 0; i < radioButtons.size(); ++i)
            if (isChecked(radioButtons[i]))
                found = found == -1 ? i : -2;
        return found;
    }

    QMap<QString, QString> texts;
    QMap<QString, bool> checked;
};
