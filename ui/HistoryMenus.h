#pragma once

#include "ui/EditHistory.h"
#include "ui/FieldBindings.h"

#include <QList>

class QAction;
class QWidget;

// The context menus of the window's history: every box and list offers
// "Revert" beside its own entries, whose Undo and Redo are the window's; the
// window's background offers "Undo", "Redo" and "Revert all", with their keys,
// and after them the window's further actions. Returns the window's "Revert
// all" action.
QAction *addHistoryMenus(QWidget *window, QWidget *background, const FieldControls &controls, EditHistory &history,
                         const QList<QAction *> &windowActions = {});
