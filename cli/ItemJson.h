#pragma once

#include "cli/ShownRecord.h"
#include "record/ItemRecord.h"

#include <QByteArray>
#include <QJsonObject>

// The JSON form of one record, a file format: keep it stable, and change
// "format" when its meaning changes.
//   {"format": "mgi-item/1",
//    "fields": {"ItemName": "...", "Price": 120, "Quality": 1, "Identified": true, ...},
//    "codes": {"Graphic": {"code": 10, "name": "Scimitar"}, ...},
//    "bytes": "<800 hexadecimal digits: the whole record>"}
inline constexpr char itemJsonFormat[] = "mgi-item/1";

QJsonObject itemJson(const ItemRecord &record, const ShownRecord &shown);

// The record the JSON stands for: its "bytes" (400 zero bytes without them),
// with every field and code whose value differs from what those bytes show
// stored as Save stores it. A code's "name" is for the reader; the "code"
// counts. Numbers must be integers the field can show again, names what a
// name box takes. Throws an EditorError that names the line or the key.
ItemRecord recordFromJson(const QByteArray &json);
