#include "ui/EditHistory.h"

#include "record/KindDescriptors.h"
#include "session/ItemSession.h"
#include "ui/WindowCodedListView.h"
#include "ui/WindowFieldView.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoCommand>

namespace {

// Every control's text or choice.
WindowState shownBy(const FieldControls &controls)
{
    WindowState state;
    const WindowFieldView fields(controls);
    const WindowCodedListView lists(controls);
    for (const RecordField &field : recordFields()) {
        const auto at = std::size_t(field.id);
        if (kindOf(field).takesChoice())
            state.choices[at] = fields.choice(field);
        else if (controls.list(field))
            state.texts[at] = lists.text(field);
        else
            state.texts[at] = fields.text(field);
    }
    return state;
}

// The keys of the window's history, which no box may take for its own.
bool isHistoryKey(const QKeyEvent *key)
{
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
           || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
           || key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

} // namespace

// One step of the session's history on the undo stack, which moves the
// session and shows where it went. Pushed once the session has taken it: its
// first redo only shows what the session took itself.
class SessionStep : public QUndoCommand
{
public:
    SessionStep(EditHistory &history, bool shown)
        : m_history(history)
        , m_showOnPush(shown)
    {
    }

    void undo() override { m_history.undoStep(); }
    void redo() override
    {
        if (m_pushed) {
            m_pushed = false;
            if (m_showOnPush)
                m_history.apply(m_history.m_edits.entered());
            return;
        }
        m_history.redoStep();
    }
    // Any two may merge: the session decides which do.
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *) override
    {
        if (m_history.m_merge == EditSession::Step::New)
            return false;
        setObsolete(m_history.m_merge == EditSession::Step::Gone);
        return true;
    }

private:
    EditHistory &m_history;
    bool m_showOnPush;
    bool m_pushed = true;
};

EditHistory::EditHistory(QWidget *window, const FieldControls &controls, ItemSession &session)
    : QObject(window)
    , m_controls(controls)
    , m_edits(session, shownBy(controls))
    , m_undo(new QAction(QStringLiteral("Undo"), window))
    , m_redo(new QAction(QStringLiteral("Redo"), window))
{
    m_undo->setObjectName(QStringLiteral("UndoAction"));
    m_redo->setObjectName(QStringLiteral("RedoAction"));
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z),
                          QKeySequence(Qt::ControlModifier | Qt::Key_Y)});
    for (QAction *action : {m_undo, m_redo}) {
        // Whatever has the focus in the window, also nothing.
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    connect(m_undo, &QAction::triggered, this, [this] {
        closeTyping();
        m_stack.undo();
    });
    connect(m_redo, &QAction::triggered, this, [this] {
        closeTyping();
        m_stack.redo();
    });
    connect(&m_stack, &QUndoStack::canUndoChanged, m_undo, &QAction::setEnabled);
    connect(&m_stack, &QUndoStack::canRedoChanged, m_redo, &QAction::setEnabled);

    for (const RecordField &field : recordFields())
        watch(field);
}

void EditHistory::watch(const RecordField &field)
{
    // A box may still take back what was typed (a name box refuses text
    // past its limit), so the text it then holds is part of the typing too.
    const auto typedOn = [this, &field] {
        if (m_edits.isTyping(field))
            typed(field);
    };
    if (QLineEdit *box = m_controls.box(field)) {
        connect(box, &QLineEdit::textEdited, this, [this, &field] { typed(field); });
        connect(box, &QLineEdit::textChanged, this, typedOn);
        box->installEventFilter(this);
    } else if (QComboBox *list = m_controls.list(field)) {
        // An entry taken sets the text too, as a step of its own.
        connect(list->lineEdit(), &QLineEdit::textEdited, this, [this, &field] { typed(field); });
        connect(list, &QComboBox::activated, this, [this] { pushChange(); });
        // The list hands keys straight on to its line edit, past any filter
        // there: both are watched.
        list->installEventFilter(this);
        list->lineEdit()->installEventFilter(this);
    } else if (QCheckBox *check = m_controls.check(field)) {
        connect(check, &QCheckBox::clicked, this, [this] { pushChange(); });
    } else {
        for (QRadioButton *button : m_controls.choices())
            connect(button, &QRadioButton::clicked, this, [this] { pushChange(); });
    }
}

WindowState EditHistory::state(bool withItem) const
{
    WindowState state = shownBy(m_controls);
    if (withItem) {
        for (const RecordField &field : recordFields())
            if (QComboBox *list = m_controls.list(field))
                for (int i = 0; i < list->count(); ++i)
                    state.entries[std::size_t(field.id)] += list->itemText(i);
        state.record = m_edits.item().itemData();
        state.path = m_edits.item().path();
        state.withItem = true;
    }
    return state;
}

void EditHistory::apply(const WindowState &state)
{
    m_applying = true;
    WindowFieldView fields(m_controls);
    WindowCodedListView lists(m_controls);
    for (const RecordField &field : recordFields()) {
        const auto at = std::size_t(field.id);
        if (m_controls.isShownByButtons(field) && state.choices[at] < 0) {
            // No button checked: a group lets none go but by leaving it.
            for (QRadioButton *button : m_controls.choices()) {
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
        } else if (kindOf(field).takesChoice()) {
            fields.setChoice(field, state.choices[at]);
        } else if (m_controls.list(field)) {
            if (state.withItem)
                lists.setEntries(field, state.entries[at]);
            lists.setText(field, state.texts[at]);
        } else if (fields.text(field) != state.texts[at]) {
            fields.setText(field, state.texts[at]);
        }
    }
    // The session has put back the record and the baseline: the controls
    // may still make their own of a text.
    m_edits.showing(this->state(false));
    m_applying = false;
    emit contentChanged();
}

void EditHistory::follow(EditSession::Step step, bool shown)
{
    if (step == EditSession::Step::None)
        return;
    m_merge = step;
    m_stack.push(new SessionStep(*this, shown && step == EditSession::Step::New));
    m_merge = EditSession::Step::New;
}

void EditHistory::undoStep()
{
    if (m_edits.undo())
        apply(m_edits.entered());
}

void EditHistory::redoStep()
{
    if (m_edits.redo())
        apply(m_edits.entered());
}

void EditHistory::closeTyping()
{
    m_edits.closeTyping();
}

void EditHistory::typed(const RecordField &field)
{
    if (m_applying)
        return;
    const EditSession::Step step = m_edits.typed(field, state(false));
    if (step == EditSession::Step::None)
        return;
    follow(step, false);
    emit contentChanged();
}

void EditHistory::pushChange()
{
    if (m_applying)
        return;
    const EditSession::Step step = m_edits.changed(state(false));
    if (step == EditSession::Step::None)
        return;
    follow(step, false);
    emit contentChanged();
}

void EditHistory::loaded(const WindowState &before)
{
    m_edits.loaded(before, state(true));
    follow(EditSession::Step::New, false);
    emit contentChanged();
}

void EditHistory::failed()
{
    m_edits.failed(state(false));
    emit contentChanged();
}

void EditHistory::saved()
{
    m_edits.saved(state(false));
    emit contentChanged();
}

bool EditHistory::isChanged(const RecordField &field) const
{
    return m_edits.isChanged(field);
}

void EditHistory::changeRecord(const ItemRecord &record)
{
    if (!m_applying)
        follow(m_edits.changeRecord(record), true);
}

bool EditHistory::isByteChanged(int offset) const
{
    return m_edits.isByteChanged(offset);
}

void EditHistory::revert(const RecordField &field)
{
    follow(m_edits.revert(field), true);
}

void EditHistory::revertAll()
{
    follow(m_edits.revertAll(), true);
}

bool EditHistory::holdsUnsaved() const
{
    return m_edits.holdsUnsaved();
}

void EditHistory::bringBack(const WindowState &after)
{
    follow(m_edits.bringBack(state(true), after), true);
}

const RecordField *EditHistory::fieldOf(const QWidget *widget) const
{
    for (const RecordField &field : recordFields()) {
        const QWidget *control = m_controls.control(field);
        if (widget == control || control->isAncestorOf(widget))
            return &field;
    }
    return nullptr;
}

bool EditHistory::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // The window's history answers these keys, not the box's own.
        if (isHistoryKey(static_cast<QKeyEvent *>(event))) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::FocusOut:
        // A list's search opens under it as its text is typed: the focus
        // only seems to go, and the typing goes on in the same step.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            closeTyping();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
