#pragma once

#include "lists/CodedLists.h"
#include "record/RecordFields.h"

#include <QString>

#include <span>

// A key of the command line: one field of the record table or one of the
// ten coded lists, by the name those tables give it.
struct FieldKey
{
    QString name;
    const RecordField *field = nullptr; // exactly one of the two is set
    const CodedList *list = nullptr;

    int offset() const { return field ? field->offset : list->offset; }
    // The bytes the field owns in the record: a name's field is 64 bytes.
    int width() const;
    // What the field is, in a word or two, and the values it takes.
    QString kindName() const;
    QString valuesTaken() const;
};

// The fields in the window's show and store order, then the coded lists in
// theirs.
std::span<const FieldKey> fieldKeys();

// The key of that name, exactly as spelled, or null.
const FieldKey *findFieldKey(const QString &name);

