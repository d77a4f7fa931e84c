#pragma once

#include "lists/CodedLists.h"
#include "record/ItemRecord.h"

// What a Load of the record into a window that showed nothing before, then a
// Save with nothing changed, writes: every field stored back from what its
// control shows, the codes from the lines their lists show (without lines,
// every code stays). Where it differs from the record, a plain Save changes
// the file: the fraction bits of the 64ths, the absorbed amount's form, an
// Identified other than 0 or 1, a decimal line that saves as another code.
ItemRecord afterLoadAndSave(const ItemRecord &record, const ShownLines *lines);
