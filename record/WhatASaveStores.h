#pragma once

#include "record/ItemRecord.h"
#include "record/KindDescriptors.h"
#include "record/RecordFields.h"

#include <QString>

// What a Save would store for the entry of a name or number field, when it is
// not what the entry says: one line for the field's control, such as "a Save
// stores 44" (300 in one byte), "a Save stores ? for ł" (a letter the record's
// character set cannot hold) or "not an integer: a Save stops here". Empty
// when a Save stores just what the entry says, and for the other kinds. The
// answer comes from the kind's own store and show, so it is what a Save does
// and then a Load shows, by whatever conversion the record uses.
QString whatASaveStores(const RecordField &field, const FieldEntry &entry, const ItemRecord &held);
