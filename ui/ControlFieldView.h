#pragma once

#include "record/RecordFields.h"
#include "ui/ControlTable.h"

// The record's fields as the main window's controls hold them.
class ControlFieldView : public FieldView
{
public:
    explicit ControlFieldView(const ControlSet &controls)
        : m_controls(controls)
    {
    }

    QString text(const QString &control) const override;
    void setText(const QString &control, const QString &text) override;
    bool isChecked(const QString &control) const override;
    void setChecked(const QString &control, bool checked) override;

private:
    const ControlSet &m_controls;
};
