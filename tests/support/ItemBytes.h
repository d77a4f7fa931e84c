#pragma once

#include "record/ItemRecord.h"

#include <QByteArray>
#include <QString>

// Item files as tests make and read them.

// The same bytes for the same seed, on every machine.
QByteArray patternBytes(int size, quint32 seed);

// The record a Load of these 400 bytes gives.
ItemRecord recordOf(const QByteArray &bytes);

// The whole file, or "<unreadable>".
QByteArray contentsOf(const QString &path);

// What a Load and a Save with no control touched make of a record, in a
// window that has shown no record before (no radio checked, box clear). The
// codes come back as they were: the default name list's lines have them in
// the form that reads the same both ways, and a code with no line is kept.
QByteArray normalised(QByteArray bytes);
