#include "ui/EditHistory.h"

#include "session/ItemSession.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoCommand>

#include <type_traits>

namespace {

// The keys of the window's history, which no box may take for its own.
bool isHistoryKey(const QKeyEvent *key)
{
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
           || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
           || key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

} // namespace

// One step of the session's history on the undo stack, which moves the
// session. Pushed once the session has taken it (and shown it): its first
// redo does nothing.
class SessionStep : public QUndoCommand
{
public:
    explicit SessionStep(EditHistory &history) : m_history(history) {}

    void undo() override { m_history.undoStep(); }
    void redo() override
    {
        if (m_pushed) {
            m_pushed = false;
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
    bool m_pushed = true;
};

EditHistory::EditHistory(QWidget *window, const FieldControls &controls, ItemSession &session)
    : QObject(window),
      m_controls(controls),
      m_fieldView(controls),
      m_listView(controls),
      m_edits(session, m_fieldView, m_listView),
      m_undo(new QAction(QStringLiteral("Undo"), window)),
      m_redo(new QAction(QStringLiteral("Redo"), window))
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
        m_edits.closeTyping();
        m_stack.undo();
    });
    connect(m_redo, &QAction::triggered, this, [this] {
        m_edits.closeTyping();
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

template <typename Step>
auto EditHistory::shown(Step &&step)
{
    m_applying = true;
    // A Load that fails part-way has still changed what the controls show.
    const auto done = [this] {
        m_applying = false;
        emit contentChanged();
    };
    try {
        if constexpr (std::is_void_v<decltype(step())>) {
            step();
            done();
        } else {
            auto result = step();
            done();
            return result;
        }
    } catch (...) {
        done();
        throw;
    }
}

void EditHistory::follow(EditSession::Step step)
{
    if (step == EditSession::Step::None)
        return;
    m_merge = step;
    m_stack.push(new SessionStep(*this));
    m_merge = EditSession::Step::New;
}

void EditHistory::undoStep()
{
    shown([this] { return m_edits.undo(); });
}

void EditHistory::redoStep()
{
    shown([this] { return m_edits.redo(); });
}

void EditHistory::typed(const RecordField &field)
{
    if (m_applying)
        return;
    const EditSession::Step step = m_edits.typed(field);
    if (step == EditSession::Step::None)
        return;
    follow(step);
    emit contentChanged();
}

void EditHistory::pushChange()
{
    if (m_applying)
        return;
    const EditSession::Step step = m_edits.changed();
    if (step == EditSession::Step::None)
        return;
    follow(step);
    emit contentChanged();
}

void EditHistory::load(const QString &path, const std::function<void()> &read)
{
    const int steps = m_edits.stepsDone();
    shown([&] { m_edits.load(path, read); });
    if (m_edits.stepsDone() > steps)
        follow(EditSession::Step::New);
}

void EditHistory::loadAgain()
{
    const int steps = m_edits.stepsDone();
    shown([&] { m_edits.loadAgain(); });
    if (m_edits.stepsDone() > steps)
        follow(EditSession::Step::New);
}

SaveOutcome EditHistory::save(const QString &path)
{
    return shown([&] { return m_edits.save(path); });
}

SaveOutcome EditHistory::overwrite(const QString &path, const DiskChange &seen)
{
    return shown([&] { return m_edits.overwrite(path, seen); });
}

BringBackOutcome EditHistory::bringBack(const KeptState &kept)
{
    const BringBackOutcome outcome = shown([&] { return m_edits.bringBack(kept); });
    if (outcome.loadedFirst)
        follow(EditSession::Step::New);
    follow(EditSession::Step::New);
    return outcome;
}

void EditHistory::changeRecord(const ItemRecord &record)
{
    if (!m_applying)
        follow(shown([&] { return m_edits.changeRecord(record); }));
}

void EditHistory::revert(const RecordField &field)
{
    follow(shown([&] { return m_edits.revert(field); }));
}

void EditHistory::revertAll()
{
    follow(shown([&] { return m_edits.revertAll(); }));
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
            m_edits.closeTyping();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
