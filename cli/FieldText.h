#pragma once

#include "record/RecordFields.h"

#include <QString>

// How mgi describes a field in `mgi fields`: its kind in a word or two, and
// the values `set` takes for it. The keys are the fields' own names, in the
// window's order (fieldsInWindowOrder).
QString kindText(const RecordField &field);
QString valuesTaken(const RecordField &field);

// How many characters the longest key has.
int keyColumnWidth();
