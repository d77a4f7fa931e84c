#pragma once

#include "cli/FieldText.h"
#include "cli/ShownRecord.h"

#include <QJsonValue>
#include <QString>

// The text forms of shown values, read by people and by `git diff` through
// a textconv driver: keep them stable.

// A number as the box shows it, a name quoted and escaped, Quality as
// "1 (magic)" or "none", Identified "true" or "false", a code as its list's
// lines begin ("0A", "03") and then its quoted name when a line has it.
QString valueText(const RecordField &key, const QJsonValue &value);

// One line a field, keys aligned, in the window's order.
QString recordText(const ShownRecord &shown);
