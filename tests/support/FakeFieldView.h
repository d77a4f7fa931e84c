#pragma once

#include "record/RecordFields.h"

#include <QMap>
#include <QString>

// Stands in for the main window: texts and choices by field key. A fresh
// one has no quality chosen and Identified clear, as a fresh window.
class FakeFieldView : public FieldView
{
public:
    QString text(const RecordField &field) const override { return texts.value(field.name()); }
    void setText(const RecordField &field, const QString &text) override { texts[field.name()] = text; }
    int choice(const RecordField &field) const override
    {
        return choices.value(field.name(), field.kind == FieldKind::Quality ? -1 : 0);
    }
    void setChoice(const RecordField &field, int choice) override { choices[field.name()] = choice; }

    QMap<QString, QString> texts;
    QMap<QString, int> choices;
};
