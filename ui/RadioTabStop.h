#pragma once

#include <QList>

class QRadioButton;

// Tab reaches a group of radio buttons only at its checked button, and passes
// over the group while none is checked. Clicking still focuses any of them.
void keepTabStopOnCheckedButton(const QList<QRadioButton *> &group);
