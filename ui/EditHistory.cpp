#include "ui/EditHistory.h"

#include "session/ItemSession.h"
#include "ui/ComboListView.h"
#include "ui/ControlFieldView.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoCommand>

namespace {

bool sameContent(const WindowState &a, const WindowState &b)
{
    return a.texts == b.texts && a.choices == b.choices;
}

bool isChoice(const RecordField &field)
{
    return field.kind == FieldKind::Quality || field.kind == FieldKind::Flag;
}

// The keys of the window's history, which no box may take for its own.
bool isHistoryKey(const QKeyEvent *key)
{
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
           || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
           || key->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

} // namespace

// One step: the window before and after it. A step pushed after its change
// was made by the user does nothing on its first redo.
class StateStep : public QUndoCommand
{
public:
    StateStep(EditHistory &history, WindowState before, WindowState after, bool alreadyDone, int mergeId = -1)
        : m_history(history)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_skipRedo(alreadyDone)
        , m_mergeId(mergeId)
    {
    }

    void undo() override { m_history.apply(m_before); }
    void redo() override
    {
        if (m_skipRedo) {
            m_skipRedo = false;
            return;
        }
        m_history.apply(m_after);
    }
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // Typing on in the same box makes the step longer, not another step;
        // typed back to where it began, it is no step at all.
        m_after = static_cast<const StateStep *>(other)->m_after;
        setObsolete(sameContent(m_before, m_after));
        return true;
    }

private:
    EditHistory &m_history;
    WindowState m_before;
    WindowState m_after;
    bool m_skipRedo;
    int m_mergeId;
};

namespace {

int typingRuns = 0;

} // namespace

EditHistory::EditHistory(QWidget *window, const FieldControls &controls, ItemSession &session)
    : QObject(window)
    , m_controls(controls)
    , m_session(session)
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
    m_shown = state(false);
    m_baseline = baselineNow();
}

Baseline EditHistory::baselineNow() const
{
    const WindowState now = state(false);
    return Baseline{now.texts, now.choices, m_session.itemData()};
}

void EditHistory::watch(const RecordField &field)
{
    // A box may still take back what was typed (a name box refuses text
    // past its limit), so the text it then holds is part of the typing too.
    const auto typedOn = [this, &field] {
        if (m_typing == &field)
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
    WindowState state;
    const ControlFieldView fields(m_controls);
    const ComboListView lists(m_controls);
    for (const RecordField &field : recordFields()) {
        const auto at = std::size_t(field.id);
        if (isChoice(field))
            state.choices[at] = fields.choice(field);
        else if (m_controls.list(field))
            state.texts[at] = lists.text(field);
        else
            state.texts[at] = fields.text(field);
        if (withItem)
            if (QComboBox *list = m_controls.list(field))
                for (int i = 0; i < list->count(); ++i)
                    state.entries[at] += list->itemText(i);
    }
    if (withItem) {
        state.record = m_session.itemData();
        state.path = m_session.path();
        state.withItem = true;
    }
    return state;
}

void EditHistory::apply(const WindowState &state)
{
    m_applying = true;
    ControlFieldView fields(m_controls);
    ComboListView lists(m_controls);
    for (const RecordField &field : recordFields()) {
        const auto at = std::size_t(field.id);
        if (field.kind == FieldKind::Quality && state.choices[at] < 0) {
            // No button checked: a group lets none go but by leaving it.
            for (QRadioButton *button : m_controls.choices()) {
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
        } else if (isChoice(field)) {
            fields.setChoice(field, state.choices[at]);
        } else if (m_controls.list(field)) {
            if (state.withItem)
                lists.setEntries(field, state.entries[at]);
            lists.setText(field, state.texts[at]);
        } else if (fields.text(field) != state.texts[at]) {
            fields.setText(field, state.texts[at]);
        }
    }
    if (state.withItem)
        m_session.putBack(state.record, state.path);
    else if (state.withRecord)
        m_session.putBack(state.record, m_session.path());
    if (state.baseline)
        m_baseline = *state.baseline;
    m_shown = this->state(false);
    m_typing = nullptr;
    m_applying = false;
    emit contentChanged();
}

void EditHistory::closeTyping()
{
    m_typing = nullptr;
}

void EditHistory::typed(const RecordField &field)
{
    if (m_applying)
        return;
    if (m_typing != &field) {
        m_typing = &field;
        ++typingRuns;
    }
    WindowState now = state(false);
    if (sameContent(now, m_shown))
        return;
    m_stack.push(new StateStep(*this, m_shown, now, true, typingRuns));
    m_shown = std::move(now);
    emit contentChanged();
}

void EditHistory::pushChange()
{
    if (m_applying)
        return;
    closeTyping();
    WindowState now = state(false);
    if (sameContent(now, m_shown))
        return;
    m_stack.push(new StateStep(*this, m_shown, now, true));
    m_shown = std::move(now);
    emit contentChanged();
}

void EditHistory::loaded(const WindowState &before)
{
    closeTyping();
    WindowState from = before;
    from.baseline = m_baseline;
    m_shown = state(false);
    m_baseline = baselineNow();
    WindowState to = state(true);
    to.baseline = m_baseline;
    m_stack.push(new StateStep(*this, std::move(from), std::move(to), true));
    emit contentChanged();
}

void EditHistory::failed()
{
    closeTyping();
    m_shown = state(false);
    emit contentChanged();
}

void EditHistory::saved()
{
    closeTyping();
    m_baseline = baselineNow();
    emit contentChanged();
}

bool EditHistory::isChanged(const RecordField &field) const
{
    const auto at = std::size_t(field.id);
    return m_shown.texts[at] != m_baseline.texts[at] || m_shown.choices[at] != m_baseline.choices[at];
}

void EditHistory::changeRecord(const ItemRecord &record)
{
    if (m_applying || fileBytesOf(record) == fileBytesOf(m_session.itemData()))
        return;
    closeTyping();
    WindowState before = m_shown;
    before.record = m_session.itemData();
    before.withRecord = true;
    WindowState after = before;
    after.record = record;
    m_stack.push(new StateStep(*this, std::move(before), std::move(after), false));
}

bool EditHistory::isByteChanged(int offset) const
{
    return fileByteOf(m_session.itemData()[std::size_t(offset)]) != fileByteOf(m_baseline.record[std::size_t(offset)]);
}

void EditHistory::revert(const RecordField &field)
{
    if (!isChanged(field))
        return;
    closeTyping();
    WindowState target = m_shown;
    const auto at = std::size_t(field.id);
    target.texts[at] = m_baseline.texts[at];
    target.choices[at] = m_baseline.choices[at];
    m_stack.push(new StateStep(*this, m_shown, target, false));
}

void EditHistory::revertAll()
{
    const bool recordChanged = fileBytesOf(m_session.itemData()) != fileBytesOf(m_baseline.record);
    if (m_shown.texts == m_baseline.texts && m_shown.choices == m_baseline.choices && !recordChanged)
        return;
    closeTyping();
    WindowState before = m_shown;
    WindowState target = m_shown;
    target.texts = m_baseline.texts;
    target.choices = m_baseline.choices;
    if (recordChanged) {
        before.record = m_session.itemData();
        before.withRecord = true;
        target.record = m_baseline.record;
        target.withRecord = true;
    }
    m_stack.push(new StateStep(*this, std::move(before), std::move(target), false));
}

bool EditHistory::holdsUnsaved() const
{
    return m_shown.texts != m_baseline.texts || m_shown.choices != m_baseline.choices
           || fileBytesOf(m_session.itemData()) != fileBytesOf(m_baseline.record);
}

void EditHistory::bringBack(const WindowState &after)
{
    closeTyping();
    m_stack.push(new StateStep(*this, state(true), after, false));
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
