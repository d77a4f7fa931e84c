#pragma once

#include "record/ItemRecord.h"

#include <QByteArray>
#include <QString>

// Item files as tests make and read them.

// The same bytes for the same seed, on every machine.
QByteArray patternBytes(int size, quint32 seed);

// The bytes with part written over them from offset on.
QByteArray with(QByteArray bytes, int offset, const QByteArray &part);

// The record a Load of these 400 bytes gives.
ItemRecord recordOf(const QByteArray &bytes);

// Entries that no load can give (1000 and up): a store that touches one
// shows, even when it writes the byte that was already there.
ItemRecord untouched();

// Names the first entry that differs ("entry 84 is 2, expected 0"), empty
// when the records are equal, so that a failure points at the byte.
QString firstDifference(const ItemRecord &actual, const ItemRecord &expected);

// The whole file, or "<unreadable>".
QByteArray contentsOf(const QString &path);

// What a Load and a Save with no control touched make of a record, in a
// window that has shown no record before (no radio checked, box clear). The
// codes come back as they were: the default name list's lines have them in
// the form that reads the same both ways, and a code with no line is kept.
QByteArray normalised(QByteArray bytes);
