#include "session/EditSession.h"

#include "session/ItemSession.h"

EditSession::EditSession(ItemSession &item, const SessionState &shown)
    : m_item(item)
{
    m_shown.texts = shown.texts;
    m_shown.choices = shown.choices;
    m_baseline = baselineOf(m_shown);
}

const ItemRecord &EditSession::record() const
{
    return m_item.itemData();
}

Baseline EditSession::baselineOf(const SessionState &now) const
{
    return Baseline{now.texts, now.choices, m_item.itemData()};
}

SessionState EditSession::withItem(std::array<QStringList, fieldCount> entries) const
{
    SessionState state = m_shown;
    state.entries = std::move(entries);
    state.record = m_item.itemData();
    state.path = m_item.path();
    state.withItem = true;
    return state;
}

void EditSession::showing(const SessionState &now)
{
    m_shown.texts = now.texts;
    m_shown.choices = now.choices;
}

EditSession::Step EditSession::push(SessionState before, SessionState after, int typingRun)
{
    // A new step ends the steps undone before it.
    m_steps.resize(std::size_t(m_done));
    m_entered = after;
    if (typingRun >= 0 && m_done > 0 && m_steps.back().typingRun == typingRun) {
        HistoryStep &last = m_steps.back();
        last.after = std::move(after);
        if (!last.before.sameFields(last.after))
            return Step::Longer;
        m_steps.pop_back();
        --m_done;
        return Step::Gone;
    }
    m_steps.push_back(HistoryStep{std::move(before), std::move(after), typingRun});
    ++m_done;
    return Step::New;
}

EditSession::Step EditSession::take(SessionState before, SessionState after)
{
    const SessionState target = after;
    const Step step = push(std::move(before), std::move(after), -1);
    enter(target);
    return step;
}

void EditSession::enter(const SessionState &state)
{
    m_shown.texts = state.texts;
    m_shown.choices = state.choices;
    if (state.withItem)
        m_item.putBack(state.record, state.path);
    else if (state.withRecord)
        m_item.putBack(state.record, m_item.path());
    if (state.baseline)
        m_baseline = *state.baseline;
    m_typing = nullptr;
    m_entered = state;
}

EditSession::Step EditSession::typed(const RecordField &field, const SessionState &now)
{
    if (m_typing != &field) {
        m_typing = &field;
        ++m_typingRun;
    }
    if (now.sameFields(m_shown))
        return Step::None;
    const Step step = push(m_shown, now, m_typingRun);
    showing(now);
    return step;
}

EditSession::Step EditSession::changed(const SessionState &now)
{
    closeTyping();
    if (now.sameFields(m_shown))
        return Step::None;
    const Step step = push(m_shown, now, -1);
    showing(now);
    return step;
}

void EditSession::loaded(const SessionState &before, const SessionState &now)
{
    closeTyping();
    SessionState from = before;
    from.baseline = m_baseline;
    showing(now);
    m_baseline = baselineOf(now);
    SessionState to = withItem(now.entries);
    to.baseline = m_baseline;
    push(std::move(from), std::move(to), -1);
}

void EditSession::failed(const SessionState &now)
{
    closeTyping();
    showing(now);
}

void EditSession::saved(const SessionState &now)
{
    closeTyping();
    m_baseline = baselineOf(now);
}

bool EditSession::isChanged(const RecordField &field) const
{
    const auto at = std::size_t(field.id);
    return m_shown.texts[at] != m_baseline.texts[at] || m_shown.choices[at] != m_baseline.choices[at];
}

bool EditSession::isByteChanged(int offset) const
{
    const auto at = std::size_t(offset);
    return fileByteOf(m_item.itemData()[at]) != fileByteOf(m_baseline.record[at]);
}

bool EditSession::holdsUnsaved() const
{
    return m_shown.texts != m_baseline.texts || m_shown.choices != m_baseline.choices
           || fileBytesOf(m_item.itemData()) != fileBytesOf(m_baseline.record);
}

EditSession::Step EditSession::changeRecord(const ItemRecord &record)
{
    if (fileBytesOf(record) == fileBytesOf(m_item.itemData()))
        return Step::None;
    closeTyping();
    SessionState before = m_shown;
    before.record = m_item.itemData();
    before.withRecord = true;
    SessionState after = before;
    after.record = record;
    return take(std::move(before), std::move(after));
}

EditSession::Step EditSession::revert(const RecordField &field)
{
    if (!isChanged(field))
        return Step::None;
    closeTyping();
    SessionState target = m_shown;
    const auto at = std::size_t(field.id);
    target.texts[at] = m_baseline.texts[at];
    target.choices[at] = m_baseline.choices[at];
    return take(m_shown, std::move(target));
}

EditSession::Step EditSession::revertAll()
{
    const bool recordChanged = fileBytesOf(m_item.itemData()) != fileBytesOf(m_baseline.record);
    if (m_shown.texts == m_baseline.texts && m_shown.choices == m_baseline.choices && !recordChanged)
        return Step::None;
    closeTyping();
    SessionState before = m_shown;
    SessionState target = m_shown;
    target.texts = m_baseline.texts;
    target.choices = m_baseline.choices;
    if (recordChanged) {
        before.record = m_item.itemData();
        before.withRecord = true;
        target.record = m_baseline.record;
        target.withRecord = true;
    }
    return take(std::move(before), std::move(target));
}

EditSession::Step EditSession::bringBack(const SessionState &before, const SessionState &after)
{
    closeTyping();
    return take(before, after);
}

bool EditSession::undo()
{
    if (!canUndo())
        return false;
    --m_done;
    enter(m_steps[std::size_t(m_done)].before);
    return true;
}

bool EditSession::redo()
{
    if (!canRedo())
        return false;
    enter(m_steps[std::size_t(m_done)].after);
    ++m_done;
    return true;
}
