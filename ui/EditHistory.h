#pragma once

#include "record/ItemRecord.h"
#include "record/RecordFields.h"
#include "session/EditSession.h"
#include "ui/FieldBindings.h"
#include "ui/WindowCodedListView.h"
#include "ui/WindowFieldView.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

class ItemSession;
class QAction;
class QLineEdit;

// What the window shows of an item, as the session keeps it.
using WindowState = SessionState;

// The window's one history of changes, in the order they were made: typing
// in a box (one step a box until the focus leaves it or another control
// changes), an entry taken in a list, a quality button, the check box, a
// Load, a revert. A Save is no step: the history goes on across it. The
// commands, the steps, what the last Load or Save left and what is changed
// are the session's, which reads and shows the controls through the
// window's views; this is the window's side of them: it tells the session
// when a control changed, and keeps the undo stack and its actions in step
// with the session's history.
class EditHistory : public QObject
{
    Q_OBJECT

public:
    EditHistory(QWidget *window, const FieldControls &controls, ItemSession &session);

    // The editing state this history is the window's view of.
    const EditSession &session() const { return m_edits; }

    QUndoStack &stack() { return m_stack; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    // The window as it stands, with the item when asked.
    WindowState state(bool withItem) const { return m_edits.capture(withItem); }

    // The session's commands, mirrored on the undo stack (see EditSession).
    void load(const QString &path, const std::function<void()> &read);
    void loadAgain();
    SaveOutcome save(const QString &path);
    SaveOutcome overwrite(const QString &path, const DiskChange &seen);
    BringBackOutcome bringBack(const KeptState &kept);

    // Whether the field's control holds other than what the last Load or
    // Save left in it.
    bool isChanged(const RecordField &field) const { return m_edits.isChanged(field); }

    // A step that replaces the record held for the next Save, controls
    // unchanged: an edit of the bytes that no control shows.
    void changeRecord(const ItemRecord &record);
    // Whether the record's byte at the offset differs from what the last
    // Load or Save left in it.
    bool isByteChanged(int offset) const { return m_edits.isByteChanged(offset); }

    // Steps that set one control, or every control, back to what the last
    // Load or Save left; every control also brings back the record's bytes.
    void revert(const RecordField &field);
    void revertAll();

    // Whether any control or byte holds other than the last Load or Save
    // left: what a Save would still have to write.
    bool holdsUnsaved() const { return m_edits.holdsUnsaved(); }

    // The field whose control this widget is or is inside of, or null.
    const RecordField *fieldOf(const QWidget *widget) const;

signals:
    // After every change of a control's content, by the user or a step.
    void contentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SessionStep;
    // Runs a step of the session that shows itself through the controls:
    // their signals are no change of the user's.
    template <typename Step>
    auto shown(Step &&step);
    // A change of the session's history, mirrored on the undo stack.
    void follow(EditSession::Step step);
    void undoStep();
    void redoStep();
    void typed(const RecordField &field);
    // A step of its own for a change that is no typing: the window as it
    // is now, when it differs from what the last step left.
    void pushChange();
    void watch(const RecordField &field);

    const FieldControls &m_controls;
    WindowFieldView m_fieldView;
    WindowCodedListView m_listView;
    EditSession m_edits;
    QUndoStack m_stack;
    QAction *m_undo;
    QAction *m_redo;
    // What the session made of the step being pushed: whether it merges
    // with the last one on the stack, or takes it away.
    EditSession::Step m_merge = EditSession::Step::New;
    bool m_applying = false;
};
