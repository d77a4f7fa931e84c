#pragma once

#include "lists/CodedLists.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"
#include "session/KeptState.h"
#include "session/RecordFiles.h"
#include "session/SessionState.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class ItemSession;

// What the file last loaded or saved holds now, when it holds other bytes
// than it did then.
struct DiskChange
{
    // In a few words, for the one who is asked: "It is no longer there.",
    // "Now on disk: Price 2222 (was 1500)."
    QString inWords;
    // The file as it was found, to compare with again before writing over
    // it; none when it could not be read.
    std::optional<RecordFingerprint> seen;
};

// What a Save did.
struct SaveOutcome
{
    enum class Result {
        Saved,         // written, and what is compared with from now on
        NotStorable,   // a box holds no integer: nothing is written
        ChangedOnDisk, // the file holds what this session has not seen: nothing is written
    };
    Result result = Result::Saved;
    // NotStorable: the first box in the order of a Save, and the message
    // that Save stops with.
    const RecordField *field = nullptr;
    QString message;
    // ChangedOnDisk: what differs, for the question whether to overwrite.
    DiskChange change;
};

// What bringing back kept edits did.
struct BringBackOutcome
{
    // Their own file was loaded first, as a step of its own.
    bool loadedFirst = false;
    // The message of that Load, when it failed: the edits came back all the same.
    std::optional<QString> loadError;
};

// The editing of one item, whatever front end shows it, through the front
// end's two views (its fields and its coded lists): the commands (Load, Save,
// a revert, bringing back kept edits), each field as shown, what the last
// Load or Save left, what is changed, and one history of steps over all of
// it. A front end tells the session when its controls changed; the session
// reads them through the views and shows the state each of its steps moves
// to through them. The record and its path stay with the ItemSession, which
// the steps put back.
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

    // The views outlive the session. What they show at the start, with the
    // record held, is what the changes are counted from.
    EditSession(ItemSession &item, FieldView &fields, CodedListView &lists);

    ItemSession &item() const { return m_item; }
    // The record held for the next Save.
    const ItemRecord &record() const;
    // Each field as the views last showed it; no entries, record or path.
    const SessionState &shown() const { return m_shown; }
    const Baseline &baseline() const { return m_baseline; }

    // ---- the views -------------------------------------------------------

    // The views as they stand: every field's text or choice; withItem: the
    // lists' entries, the record, its path and fingerprint too.
    SessionState capture(bool withItem) const;
    // Puts the state into the views: each field's text or choice, and the
    // lists' entries of a state withItem. No step.
    void show(const SessionState &state);
    // The entries the field's list offers now.
    QStringList entriesOf(const RecordField &field) const { return m_lists.entries(field); }

    // ---- changes the front end made --------------------------------------

    // Typing in one field, and any other change (an entry taken, a button,
    // the check box), read from the views.
    Step typed(const RecordField &field);
    Step changed();
    // Typing goes on in a step of its own from here.
    void closeTyping() { m_typing = nullptr; }
    bool isTyping(const RecordField &field) const { return m_typing == &field; }

    // ---- the commands ----------------------------------------------------

    // Load: the record read, shown through the views, the lists filled and
    // matched; a step of its own, and what it left is what is compared with.
    // Throws the EditorError of the step that failed: a failed read changes
    // nothing, a failure after it leaves the views as far as it came (no
    // step, but the history goes on from there). read is called once the
    // record has been read, before it is shown.
    void load(const QString &path, const std::function<void()> &read = {});
    // Loads the file last loaded or saved again, as a Load: undo goes back
    // to the edits. Nothing without such a file.
    void loadAgain();
    // Save: every field stored into the record, then the codes, then the
    // record written. A box that holds no integer stops it before any file
    // is touched. Over the file last loaded or saved, when that now holds
    // other bytes than then, nothing is written either: the caller asks and
    // then calls overwrite. Written, what is shown is what is compared with.
    // A failing write throws its EditorError, as before.
    SaveOutcome save(const QString &path);
    // Save over a file found changed, once the user said so: written if the
    // file still holds what was seen then (or could not be read), else
    // ChangedOnDisk again with what it holds now.
    SaveOutcome overwrite(const QString &path, const DiskChange &seen);

    // The file last loaded or saved; empty for none.
    const QString &filePath() const;
    // Whether that file holds what it held then. Yes when there is none or
    // it could not be told (a device, a pipe).
    bool fileIsAsKnown() const { return !changeOnDisk(); }
    // What that file holds now, when it is other than then.
    std::optional<DiskChange> changeOnDisk() const;

    // ---- kept edits ------------------------------------------------------

    // What the session holds, with what it was made against, to be kept.
    KeptState keptState() const;
    // Whether kept edits are of the file this session holds (or both of none).
    bool holdsFileOf(const KeptState &kept) const;
    // Whether the kept edits' file holds other than when they were kept.
    static bool fileChangedSince(const KeptState &kept, FileSystemCalls &calls = FileSystemCalls::system());
    // Brings kept edits back as a step, as if the user had made them: their
    // file's path, their record and their baseline, the lists filled from
    // the name list as a Load fills them. Edits of another file than this
    // session holds load it first, as a step of its own, so that undo shows
    // that file as it is on disk now.
    BringBackOutcome bringBack(const KeptState &kept);

    // ---- what is changed ---------------------------------------------------

    // Whether the field holds other than what the last Load or Save left.
    bool isChanged(const RecordField &field) const;
    // Whether the record's byte at the offset differs from what the last
    // Load or Save left in it.
    bool isByteChanged(int offset) const;
    // Whether any field or byte holds other than the last Load or Save left:
    // what a Save would still have to write.
    bool holdsUnsaved() const;
    // What a Save does with the text of the field's list when it is no
    // entry of it; empty for an entry and a list with no entries.
    QString notAnEntry(const RecordField &field) const;

    // ---- steps the session takes itself, shown through the views -----------

    // The record held for the next Save replaced, fields unchanged: an edit
    // of the bytes that no field shows.
    Step changeRecord(const ItemRecord &record);
    // One field, or every field and the record's bytes, back to what the
    // last Load or Save left.
    Step revert(const RecordField &field);
    Step revertAll();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < int(m_steps.size()); }
    // How many steps the history holds, and how many of them are done.
    int stepCount() const { return int(m_steps.size()); }
    int stepsDone() const { return m_done; }
    // Moves one step back or on; false when there is none.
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
    void loaded(const SessionState &before);
    SaveOutcome write(const QString &path, const std::optional<RecordFingerprint> *expected);
    std::optional<DiskChange> changeOf(const QString &path, const RecordFingerprint &known) const;

    ItemSession &m_item;
    FieldView &m_fields;
    CodedListView &m_lists;
    SessionState m_shown;
    Baseline m_baseline;
    // The file at the item's path as last loaded or saved, when it can be told.
    std::optional<RecordFingerprint> m_fingerprint;
    std::vector<HistoryStep> m_steps;
    int m_done = 0;
    SessionState m_entered;
    const RecordField *m_typing = nullptr; // the field whose typing step is open
    int m_typingRun = 0;
};
