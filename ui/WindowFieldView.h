#pragma once

#include "record/RecordFields.h"
#include "ui/FieldBindings.h"

// The record's fields as the main window's controls hold them.
class WindowFieldView : public FieldView
{
public:
    explicit WindowFieldView(const FieldControls &controls)
        : m_controls(controls)
    {
    }

    QString text(const RecordField &field) const override;
    void setText(const RecordField &field, const QString &text) override;
    int choice(const RecordField &field) const override;
    void setChoice(const RecordField &field, int choice) override;

private:
    const FieldControls &m_controls;
};
