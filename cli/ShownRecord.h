#pragma once

#include "cli/FieldKeys.h"
#include "lists/ItemSession.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What the main window shows of a record after a Load, taken from the same
// steps over views that only remember what they are given. Every value is
// in its JSON form, so text, JSON, diff and import compare one thing:
// numbers as numbers, names as strings, Quality a number or null (no button
// checked), Identified a boolean, a coded list {"code": N, "name": ...}
// with the name null when no line of the list has the code.
struct ShownRecord
{
    QJsonObject fields;
    QJsonObject codes;

    QJsonValue value(const FieldKey &key) const
    {
        return key.field ? fields.value(key.name) : codes.value(key.name);
    }
};

// Runs Load's showing steps over the session's record, as in a window that
// has shown nothing before. Without names only the fields are shown and
// every code's name is null.
ShownRecord showRecord(ItemSession &session, bool withNames);

// The name a coded list's line gives: the line without its two code digits
// and the blanks after them.
QString nameOfLine(const QString &line);
