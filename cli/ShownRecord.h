#pragma once

#include "cli/NameSource.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"

#include <QJsonObject>
#include <QJsonValue>

// What the main window shows of a record after a Load, read from the core.
// Every value is in its JSON form, so text, JSON, diff and import compare
// one thing: numbers as numbers, names as strings, Quality a number or null
// (no button checked), Identified a boolean, a coded list {"code": N,
// "name": ...} with the name null when no line of the list has the code.
struct ShownRecord
{
    QJsonObject fields;
    QJsonObject codes;

    QJsonValue value(const RecordField &field) const
    {
        const QString key = field.name();
        return field.kind == FieldKind::Code ? codes.value(key) : fields.value(key);
    }
};

// As a window that has shown nothing before shows the record. Without names
// every code's name is null.
ShownRecord showRecord(const ItemRecord &record, const Names *names);

// The field's value as the window shows it, in its JSON form.
QJsonValue shownValue(const RecordField &field, const ItemRecord &record, const Names *names);
