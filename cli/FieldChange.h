#pragma once

#include "cli/NameSource.h"
#include "record/ItemRecord.h"
#include "record/KindDescriptors.h"
#include "record/RecordFields.h"

#include <QString>

// One field set to a value, checked before any record is touched.
struct FieldChange
{
    const RecordField *key = nullptr;
    QString text;     // numbers and names: what the box would hold
    qint32 value = 0; // Quality, Identified and codes: the byte
};

// Checks a value as the key's control takes it: number keys with the boxes'
// conversion and its message, and in the field's range unless wrapped, names
// as a name box takes them, Quality 0 to 2 or normal/magic/unique,
// Identified 0/1/false/true, a coded list a code as its lines begin or a
// name of one of its lines (exact but for case). Without names only codes
// are taken. Throws an EditorError saying why not.
FieldChange checkedChange(const RecordField &key, const QString &value, const Names *names,
                          OutOfRange outOfRange = OutOfRange::Refused);

// Stores the value the way Save stores its control, into the field's own
// bytes only (a name and its closing zero).
void applyChange(const FieldChange &change, ItemRecord &record);
