#pragma once

#include "record/ItemRecord.h"
#include "record/RecordFields.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class ItemSession;

// What the last Load or Save left: what the marks of changed fields, revert
// and the bytes a Save would write compare with.
struct Baseline
{
    std::array<QString, fieldCount> texts;
    std::array<int, fieldCount> choices{};
    ItemRecord record{};
};

// What a front end shows of an item: every field as its control holds it,
// and for a Load the lists' entries and the record as well.
struct SessionState
{
    std::array<QString, fieldCount> texts;       // boxes and lists
    std::array<int, fieldCount> choices{};       // Quality (-1: none) and Identified
    std::array<QStringList, fieldCount> entries; // lists, kept for a Load only
    ItemRecord record{};
    QString path;
    bool withItem = false;   // entries, record and path are kept
    bool withRecord = false; // the record alone is kept: an edit of bytes no field shows
    // Kept by the steps that move it (a Load), so that undoing one gives
    // back what was compared with before it.
    std::optional<Baseline> baseline;

    bool sameFields(const SessionState &other) const { return texts == other.texts && choices == other.choices; }
};

// The editing of one item, whatever front end shows it: each field as shown,
// what the last Load or Save left, what is changed, and one history of steps
// over all of it. A front end tells the session what its controls hold after
// each change and shows the state a step moves to; the record and its path
// stay with the ItemSession, which the steps put back.
//
// The history is a list of steps, each the state before and after it, with
// the place of the last one done. Typing in one field is one step until
// another field changes or the front end closes the typing (the focus left);
// typed back to where it began, it is no step at all. A Save is no step: the
// history goes on across it.
class EditSession
{
public:
    // What a change made of the history, for a front end that mirrors it.
    enum class Step {
        None,   // nothing changed: no step
        New,    // a step of its own, after the one done last
        Longer, // the last step, typing on in the same field, reaches further
        Gone,   // the last step, typed back to its start, is no step any more
    };

    // shown: the fields as the front end holds them at the start; with the
    // record held, what the changes are counted from.
    EditSession(ItemSession &item, const SessionState &shown);

    ItemSession &item() const { return m_item; }
    // The record held for the next Save.
    const ItemRecord &record() const;
    // Each field as the front end last told it; no entries, record or path.
    const SessionState &shown() const { return m_shown; }
    const Baseline &baseline() const { return m_baseline; }
    // The fields as shown, with the entries given, the record and its path.
    SessionState withItem(std::array<QStringList, fieldCount> entries) const;

    // Changes the front end made: typing in one field, and any other (an
    // entry taken, a button, the check box). now: the fields as they are.
    Step typed(const RecordField &field, const SessionState &now);
    Step changed(const SessionState &now);
    // Typing goes on in a step of its own from here.
    void closeTyping() { m_typing = nullptr; }
    bool isTyping(const RecordField &field) const { return m_typing == &field; }
    // The front end shows the fields so after a step it was given: no step.
    void showing(const SessionState &now);

    // A Load that succeeded, from the state before it (withItem): a step of
    // its own, done already, and what it left is what is compared with.
    // now: the fields as the Load left them, with the lists' entries.
    void loaded(const SessionState &before, const SessionState &now);
    // A Load that failed part-way: no step, but the history goes on from the
    // fields as the failure left them.
    void failed(const SessionState &now);
    // A Save that succeeded: the fields as they are and the record are what
    // is compared with from now on.
    void saved(const SessionState &now);

    // Whether the field holds other than what the last Load or Save left.
    bool isChanged(const RecordField &field) const;
    // Whether the record's byte at the offset differs from what the last
    // Load or Save left in it.
    bool isByteChanged(int offset) const;
    // Whether any field or byte holds other than the last Load or Save left:
    // what a Save would still have to write.
    bool holdsUnsaved() const;

    // Steps that the session takes itself; the front end then shows
    // entered(). A step that would change nothing is none.
    // The record held for the next Save replaced, fields unchanged: an edit
    // of the bytes that no field shows.
    Step changeRecord(const ItemRecord &record);
    // One field, or every field and the record's bytes, back to what the
    // last Load or Save left.
    Step revert(const RecordField &field);
    Step revertAll();
    // A step from before to after (both withItem), as if the user had made
    // it: edits kept from an earlier run brought back.
    Step bringBack(const SessionState &before, const SessionState &after);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < int(m_steps.size()); }
    // How many steps the history holds, and how many of them are done.
    int stepCount() const { return int(m_steps.size()); }
    int stepsDone() const { return m_done; }
    // Moves one step back or on; false when there is none. The front end
    // then shows entered().
    bool undo();
    bool redo();
    // The state the last step taken, undone or redone moved to.
    const SessionState &entered() const { return m_entered; }

private:
    struct HistoryStep
    {
        SessionState before;
        SessionState after;
        int typingRun; // the typing it merges, or -1
    };

    Step push(SessionState before, SessionState after, int typingRun);
    Step take(SessionState before, SessionState after);
    void enter(const SessionState &state);
    Baseline baselineOf(const SessionState &now) const;

    ItemSession &m_item;
    SessionState m_shown;
    Baseline m_baseline;
    std::vector<HistoryStep> m_steps;
    int m_done = 0;
    SessionState m_entered;
    const RecordField *m_typing = nullptr; // the field whose typing step is open
    int m_typingRun = 0;
};
