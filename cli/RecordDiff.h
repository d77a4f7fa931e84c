#pragma once

#include "cli/ShownRecord.h"
#include "record/ItemRecord.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// Two records compared as the window shows them, then byte by byte.
struct RecordDiff
{
    // The keys whose shown values differ, in the window's order.
    QList<const RecordField *> keys;
    // The bytes that differ outside every field listed above: bytes no
    // control shows, the bytes after a name's zero, the fraction bits of
    // the 64ths, the upper bytes of an absorbed amount. First and last
    // offset of each run.
    QList<QPair<int, int>> otherBytes;

    bool isEmpty() const { return keys.isEmpty() && otherBytes.isEmpty(); }
};

RecordDiff diffRecords(const ItemRecord &a, const ShownRecord &shownA, const ItemRecord &b, const ShownRecord &shownB);

// "KEY  A  ->  B" a line, then "other bytes: 0..3, 17". Read by people and
// scripts alike: keep it stable.
QString diffText(const RecordDiff &diff, const ShownRecord &shownA, const ShownRecord &shownB);

// {"fields": [{"key", "a", "b"}...], "otherBytes": [[first, last]...]},
// the values as `show --json` gives them. A file format: keep it stable.
QJsonObject diffJson(const RecordDiff &diff, const ShownRecord &shownA, const ShownRecord &shownB);
