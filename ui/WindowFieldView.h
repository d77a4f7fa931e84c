#pragma once

#include "record/RecordFields.h"
#include "ui/FieldBindings.h"

// The record's fields as the main window's controls hold them. A choice of
// -1 for Quality checks none of its buttons.
class WindowFieldView : public FieldView
{
public:
    explicit WindowFieldView(const FieldControls &controls) : m_controls(controls) {}

    QString text(const RecordField &field) const override;
    void setText(const RecordField &field, const QString &text) override;
    int choice(const RecordField &field) const override;
    void setChoice(const RecordField &field, int choice) override;

private:
    const FieldControls &m_controls;
};
