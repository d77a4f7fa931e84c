#pragma once

#include "ui/ControlTable.h"
#include "ui/FieldBindings.h"

#include <QString>

#include <span>

struct CodedList;
struct RecordField;

// What a control of the main window says about itself, made from the
// record's field table and the coded-list table, so that it cannot tell
// another offset or range than Load and Save use.

// The name a box takes from its label: the label's text without the blanks
// and the colon that only set it off on the screen ("Strength : " is "Strength").
QString accessibleNameFromLabel(const QString &labelText);

// What the field is, which bytes hold it and what it takes. For Quality,
// `choice` is the value that the radio button stands for.
QString fieldToolTip(const RecordField &field, const QString &name, int choice = 0);

// Which byte the list stores, what code it takes and which lines of
// Data.txt name the codes.
QString codedListToolTip(const CodedList &list, const QString &name);

// Gives every box and list of the table its label as buddy and accessible
// name, the quality panel its name, and every control that stands for a
// field its tooltip. Neither changes a control's place or size.
void describeControls(const ControlSet &controls, std::span<const ControlSpec> table, const FieldControls &fields);
