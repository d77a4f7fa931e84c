#pragma once

#include "ui/ControlLayout.h"
#include "ui/FieldBindings.h"

#include <QString>

#include <span>

struct CodedList;
struct RecordField;

// What a control of the main window says about itself, made from the
// record's field table and the coded-list table, so that it cannot tell
// another offset or range than Load and Save use.

// The field's label a label control's caption says: the caption without the
// blanks and the colon that only set it off on the screen ("Strength : " is
// "Strength").
QString accessibleNameFromLabel(const QString &labelText);

// What the field is, which bytes hold it and what it takes. For Quality,
// `choice` is the value that the radio button stands for.
QString fieldToolTip(const RecordField &field, const QString &name, int choice = 0);

// Which byte the list stores, what code it takes and which lines of
// Data.txt name the codes.
QString codedListToolTip(const CodedList &list, const QString &name);

// Names every control that stands for a field by the field's label (the
// quality panel for its buttons), makes each label control of the table the
// buddy of the box or list whose label its caption says, and gives every
// control that stands for a field its tooltip. None of it changes a
// control's place or size.
void describeControls(const ControlSet &controls, std::span<const ControlSpec> table, const FieldControls &fields);
