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
