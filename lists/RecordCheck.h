#pragma once

#include "lists/CodedLists.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"

#include <QString>

#include <vector>

// What a record holds that the game or the window will probably not treat
// as its author meant: a minimum above its maximum, a code no line of its
// list has, a Quality or Identified byte out of range, a name without its
// closing zero, and the bytes a plain Load and Save would change.
struct RecordFinding
{
    const RecordField *field;
    QString message;
};

// In the window's order of the fields. Without lines, codes are not looked up.
std::vector<RecordFinding> checkRecord(const ItemRecord &record, const ShownLines *lines);
