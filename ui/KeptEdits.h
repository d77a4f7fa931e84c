#pragma once

#include "session/KeptState.h"
#include "ui/EditHistory.h"

#include <QObject>

#include <functional>

class QWidget;

// Keeps what the window holds that no Save has written, at every step of its
// history, and lets no file stand once nothing is unsaved: a Save, a revert
// to what was loaded, an undo back to it.
class KeptEdits : public QObject
{
    Q_OBJECT

public:
    KeptEdits(const QString &folder, EditHistory &history);

private:
    void update();

    EditHistory &m_history;
    KeptStateFile m_file;
};

// At start: offers back the edits a copy of the program left, in a box with
// the application's caption (bring back, or discard), after setting aside
// any file that cannot be trusted, with a message. Brought back, they are a
// step of the history, which is made only then. The focus is where it was
// before.
void offerLeftEdits(QWidget *window, const QString &folder, const std::function<EditHistory &()> &history);
