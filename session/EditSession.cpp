/*
 * Keeps an item's editing session: what the window's fields and coded lists show, the record
 * behind them, an undo history, a baseline of what was last loaded or saved, and a fingerprint of
 * the file as read. Changes go through capture, which reads the views into a SessionState, and
 * push, which records a step; undo, redo and the reverts go back through enter and show. Load and
 * Save leave the file work to ItemSession, and a Save to the file that was read first checks the
 * fingerprint and reports a change instead of writing over it. m_shown must match the views after
 * each call, since typed and changed find edits by comparing with it.
 */
#include "session/EditSession.h"

#include "base/EditorError.h"
#include "io/FolderLock.h"
#include "io/WholeFile.h"
#include "lists/NameListLayout.h"
#include "record/KindDescriptors.h"
#include "session/ItemSession.h"
#include "session/SaveBytes.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

// Each choice or check-box field gets its kind's blank choice; the slots of all other fields stay
// 0.
std::array<int, fieldCount> blankChoices()
{
    std::array<int, fieldCount> choices{};
    for (const RecordField &field : recordFields())
        if (kindOf(field).takesChoice())
            choices[std::size_t(field.id)] = kindOf(field).blankEntry().choice;
    return choices;
}

namespace {

// Two empty paths are never the same file, so a session with no file matches nothing; QFileInfo's
// comparison decides the rest.
bool sameFile(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a) == QFileInfo(b);
}

// A value short enough for a line of a question.
QString brief(const QString &value)
{
    constexpr qsizetype longest = 24;
    // A value of 25 or more characters keeps its first 23 and an ellipsis, so it stays 24 long.
    return value.size() <= longest ? value : value.left(longest - 1) + u'\u2026';
}

// A few of the fields in which two records differ, in the kinds' words.
QString differenceInWords(const ItemRecord &was, const ItemRecord &now)
{
    // Names at most four fields, in window order, and counts the rest: six differing fields give
    // four named and ", and 2 more fields". With no field's words differing, it counts differing
    // bytes instead.
    constexpr int named = 4;
    QStringList fields;
    int more = 0;
    for (const RecordField *field : fieldsInWindowOrder()) {
        const QString before = SaveBytes::valueIn(*field, was);
        const QString after = SaveBytes::valueIn(*field, now);
        if (before == after)
            continue;
        if (fields.size() < named)
            fields << QStringLiteral("%1 %2 (was %3)").arg(field->name(), brief(after), brief(before));
        else
            ++more;
    }
    if (fields.isEmpty()) {
        int bytes = 0;
        for (int offset = 0; offset < itemRecordSize; ++offset)
            bytes += fileByteOf(was[std::size_t(offset)]) != fileByteOf(now[std::size_t(offset)]) ? 1 : 0;
        if (bytes == 0)
            return QStringLiteral("Its record is the same; only the bytes after it differ.");
        return QStringLiteral("Now on disk: %1 %2 that no field shows.")
            .arg(bytes)
            .arg(bytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    }
    QString words = QStringLiteral("Now on disk: ") + fields.join(QStringLiteral(", "));
    if (more > 0)
        words += QStringLiteral(", and %1 more %2")
                     .arg(more)
                     .arg(more == 1 ? QStringLiteral("field") : QStringLiteral("fields"));
    return words + u'.';
}

} // namespace

EditSession::EditSession(ItemSession &item, FieldView &fields, CodedListView &lists)
    : m_item(item),
      m_fields(fields),
      m_lists(lists)
{
    // Whatever the views hold at construction becomes both the shown state and the first baseline,
    // so nothing starts out unsaved.
    m_shown = capture(false);
    m_baseline = baselineOf(m_shown);
}

const ItemRecord &EditSession::record() const
{
    return m_item.itemData();
}

const QString &EditSession::filePath() const
{
    return m_item.path();
}

Baseline EditSession::baselineOf(const SessionState &now) const
{
    // The baseline pairs the given texts and choices with the record the item holds now, not a
    // record taken from the state.
    return Baseline{now.texts, now.choices, m_item.itemData()};
}

SessionState EditSession::capture(bool withItem) const
{
    SessionState state;
    for (const RecordField &field : recordFields()) {
        const auto at = std::size_t(field.id);
        if (kindOf(field).takesChoice())
            state.choices[at] = m_fields.choice(field);
        else if (codedListOf(field))
            state.texts[at] = m_lists.text(field);
        else
            state.texts[at] = m_fields.text(field);
    }
    // A state with the item also carries the list entries, record, path and fingerprint, which a
    // Load changes and its undo must put back.
    if (withItem) {
        for (const CodedList &list : codedLists())
            state.entries[std::size_t(list.field)] = m_lists.entries(list.recordField());
        state.record = m_item.itemData();
        state.path = m_item.path();
        state.fingerprint = m_fingerprint;
        state.withItem = true;
    }
    return state;
}

void EditSession::show(const SessionState &state)
{
    for (const RecordField &field : recordFields()) {
        const auto at = std::size_t(field.id);
        if (kindOf(field).takesChoice()) {
            m_fields.setChoice(field, state.choices[at]);
        } else if (codedListOf(field)) {
            // A state without the item leaves the lists' entries as they are and sets only their
            // text.
            if (state.withItem)
                m_lists.setEntries(field, state.entries[at]);
            m_lists.setText(field, state.texts[at]);
        } else if (m_fields.text(field) != state.texts[at]) {
            // A box set to what it holds would lose its cursor.
            m_fields.setText(field, state.texts[at]);
        }
    }
    // The views may still make their own of a text (a name box's limit).
    m_shown = capture(false);
}

EditSession::Step EditSession::push(SessionState before, SessionState after, int typingRun)
{
    // A new step ends the steps undone before it.
    m_steps.resize(std::size_t(m_done));
    m_entered = after;
    // Within one typing run each keystroke widens the last step; a run that returns to where it
    // began removes its step, and Gone tells the caller the history shrank.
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
    // Copied before push moves the state away, since enter needs it afterwards.
    const SessionState target = after;
    const Step step = push(std::move(before), std::move(after), -1);
    enter(target);
    return step;
}

void EditSession::enter(const SessionState &state)
{
    // With the item, record, path and fingerprint go back; with the record alone, the current path
    // stays; with neither, the record is left as it is.
    if (state.withItem) {
        m_item.putBack(state.record, state.path);
        m_fingerprint = state.fingerprint;
    } else if (state.withRecord) {
        m_item.putBack(state.record, m_item.path());
    }
    if (state.baseline)
        m_baseline = *state.baseline;
    // Ending the typing run here makes the next keystroke start a new step instead of widening one
    // from before.
    m_typing = nullptr;
    m_entered = state;
    show(state);
}

EditSession::Step EditSession::typed(const RecordField &field)
{
    // A new field starts a new run number; more typing in the same field keeps it, so push merges
    // those keystrokes.
    if (m_typing != &field) {
        m_typing = &field;
        ++m_typingRun;
    }
    SessionState now = capture(false);
    // A keystroke that leaves every field as shown adds no step.
    if (now.sameFields(m_shown))
        return Step::None;
    const Step step = push(m_shown, now, m_typingRun);
    m_shown = std::move(now);
    return step;
}

EditSession::Step EditSession::changed()
{
    closeTyping();
    SessionState now = capture(false);
    if (now.sameFields(m_shown))
        return Step::None;
    const Step step = push(m_shown, now, -1);
    m_shown = std::move(now);
    return step;
}

// The step's before carries the old baseline and its after the new one, so undoing a Load also
// brings back which fields count as changed.
void EditSession::loaded(const SessionState &before)
{
    SessionState from = before;
    from.baseline = m_baseline;
    SessionState to = capture(true);
    m_shown = capture(false);
    m_baseline = baselineOf(to);
    to.baseline = m_baseline;
    push(std::move(from), std::move(to), -1);
}

void EditSession::load(const QString &path, const std::function<void()> &read)
{
    closeTyping();
    // What an undo of this Load brings back.
    const SessionState before = capture(true);
    m_fingerprint = m_item.readItem(path);
    if (read)
        read();
    try {
        m_item.showItem(m_fields, m_lists);
    } catch (...) {
        // If showing the read item throws, m_shown is brought in line with what the views now hold
        // and no step is pushed.
        m_shown = capture(false);
        throw;
    }
    loaded(before);
}

void EditSession::loadAgain()
{
    // A session with no file has nothing to load again.
    if (!filePath().isEmpty())
        load(QString(filePath()));
}

SaveOutcome EditSession::save(const QString &path)
{
    // Every field is stored before any file is touched, so a bad box ends
    // the command with the disk as it was.
    try {
        m_item.storeItem(m_fields, m_lists);
    } catch (const EditorError &error) {
        // The field reported is the first in show order that SaveBytes finds not storable.
        SaveOutcome outcome;
        outcome.result = SaveOutcome::Result::NotStorable;
        outcome.message = error.message();
        const SaveBytes bytes(capture(false), m_item.itemData());
        for (const RecordField *field : fieldsInShowOrder())
            if (bytes.notStorable(*field)) {
                outcome.field = field;
                break;
            }
        return outcome;
    }
    // The fingerprint is checked only on a Save to the file that was read; a Save to any other
    // path writes without looking.
    if (m_fingerprint && sameFile(path, filePath()))
        return write(path, &m_fingerprint);
    return write(path, nullptr);
}

SaveOutcome EditSession::overwrite(const QString &path, const DiskChange &seen)
{
    // Checks against the disk state shown in a change report, so a further change since then is
    // reported again rather than written over.
    return write(path, &seen.seen);
}

SaveOutcome EditSession::write(const QString &path, const std::optional<RecordFingerprint> *expected)
{
    FileSystemCalls &calls = m_item.fileSystemCalls();
    // An empty optional, like null, writes without any check; this happens for an overwrite whose
    // report got no fingerprint.
    if (expected && *expected) {
        // From the look to the rename no other writer that takes the lock
        // comes between; the write takes it again.
        const FolderLock lock(folderOfTarget(path, calls), calls);
        if (std::optional<DiskChange> change = changeOf(path, **expected)) {
            SaveOutcome outcome;
            outcome.result = SaveOutcome::Result::ChangedOnDisk;
            outcome.change = std::move(*change);
            return outcome;
        }
        m_item.writeItem(path);
    } else {
        m_item.writeItem(path);
    }
    // What was written is all the file holds.
    m_fingerprint.reset();
    // Only a regular record file gets a fingerprint of what was written; after writing anything
    // else, the next Save does not check.
    if (isRegularRecordFile(path, calls))
        m_fingerprint = RecordFingerprint::of(fileBytesOf(m_item.itemData()), LastLink::Followed);
    closeTyping();
    // The baseline moves to what is shown, so every field stops counting as changed.
    m_baseline = baselineOf(m_shown);
    return SaveOutcome{};
}

std::optional<DiskChange> EditSession::changeOf(const QString &path, const RecordFingerprint &known) const
{
    FileSystemCalls &calls = m_item.fileSystemCalls();
    const QByteArray name = QFile::encodeName(path);
    // The file is read only when holdsAsRead finds it no longer matches.
    if (holdsAsRead(name, known, calls))
        return std::nullopt;
    DiskChange change;
    try {
        // Reading one byte past the longest record file marks an over-long file: it gets no
        // fingerprint, and an overwrite then writes without a check.
        const QByteArray bytes = readFileUpTo(name, RecordFile::longest + 1, known.link(), calls);
        if (bytes.size() <= RecordFile::longest)
            change.seen = RecordFingerprint::of(bytes, known.link());
        // A 10-byte file reads as "It now holds 10 bytes: no item record."; a longer one is
        // compared with the baseline's record, not the one being edited.
        if (bytes.size() < itemRecordSize)
            change.inWords = QStringLiteral("It now holds %1 %2: no item record.")
                                 .arg(bytes.size())
                                 .arg(bytes.size() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
        else
            change.inWords =
                differenceInWords(m_baseline.record, recordFromBytes(QByteArrayView(bytes).first(itemRecordSize)));
    } catch (const EditorError &error) {
        struct stat info;
        // A path that is gone gets an absent fingerprint, so an overwrite still checks that it
        // stays absent; any other read failure leaves no fingerprint.
        if (calls.lstat(name.constData(), &info) != 0 && errno == ENOENT) {
            change.seen = RecordFingerprint::absent();
            change.inWords = QStringLiteral("It is no longer there.");
        } else {
            change.inWords = QStringLiteral("It cannot be read now: %1.").arg(error.message());
        }
    }
    return change;
}

std::optional<DiskChange> EditSession::changeOnDisk() const
{
    // With no fingerprint or no file there is nothing to compare, and a failing check counts as no
    // change.
    if (!m_fingerprint || filePath().isEmpty())
        return std::nullopt;
    try {
        return changeOf(filePath(), *m_fingerprint);
    } catch (const EditorError &) {
        return std::nullopt;
    }
}

KeptState EditSession::keptState() const
{
    KeptState state;
    state.texts = m_shown.texts;
    state.choices = m_shown.choices;
    // Only whether any coded list held entries is kept, not the entries; bringBack refills them
    // from the name list.
    for (const CodedList &list : codedLists())
        if (!m_lists.entries(list.recordField()).isEmpty())
            state.listsFilled = true;
    state.record = m_item.itemData();
    state.path = m_item.path();
    state.baseline = m_baseline;
    state.fingerprint = m_fingerprint;
    return state;
}

bool EditSession::holdsFileOf(const KeptState &kept) const
{
    // Two empty paths match here, unlike in sameFile.
    return kept.path.isEmpty() ? filePath().isEmpty() : sameFile(kept.path, filePath());
}

bool EditSession::fileChangedSince(const KeptState &kept, FileSystemCalls &calls)
{
    // True only when a path and fingerprint were kept and the file no longer holds what the
    // fingerprint recorded.
    return !kept.path.isEmpty() && kept.fingerprint
           && !holdsAsRead(QFile::encodeName(kept.path), *kept.fingerprint, calls);
}

BringBackOutcome EditSession::bringBack(const KeptState &kept)
{
    BringBackOutcome outcome;
    // A kept state of another file loads that file first as its own step; loadedFirst ends true
    // only if that Load pushed one, and a failed Load's message is kept while the kept values
    // still go in.
    if (!kept.path.isEmpty() && !holdsFileOf(kept)) {
        outcome.loadedFirst = true;
        const int steps = m_done;
        try {
            load(kept.path);
        } catch (const EditorError &error) {
            outcome.loadError = error.message();
        }
        outcome.loadedFirst = m_done > steps;
    }
    closeTyping();
    // Starts from the current item state and takes every kept value; list entries are cleared and
    // refilled only if the lists were filled and a name list is at hand.
    SessionState after = capture(true);
    after.texts = kept.texts;
    after.choices = kept.choices;
    after.record = kept.record;
    after.path = kept.path;
    after.fingerprint = kept.fingerprint;
    after.baseline = kept.baseline;
    for (QStringList &entries : after.entries)
        entries.clear();
    if (kept.listsFilled && m_item.hasNameList()) {
        // Filled from the list read at this start, as a Load fills them.
        try {
            NameListMarkers markers;
            scanMarkers(m_item.nameList(), markers);
            SessionState filled;
            StateView lists(filled);
            fillCodedLists(m_item.nameList(), markers, lists);
            after.entries = filled.entries;
        } catch (const EditorError &) {
            // A list that a Load cannot use leaves them as far as filled.
        }
    }
    // Captured after any Load, so one undo returns to the loaded file and a second to what came
    // before it.
    SessionState before = capture(true);
    before.baseline = m_baseline;
    take(std::move(before), std::move(after));
    return outcome;
}

bool EditSession::isChanged(const RecordField &field) const
{
    const auto at = std::size_t(field.id);
    // A field is changed when its text or choice differs from the baseline, whatever the record's
    // bytes hold.
    return m_shown.texts[at] != m_baseline.texts[at] || m_shown.choices[at] != m_baseline.choices[at];
}

bool EditSession::isByteChanged(int offset) const
{
    const auto at = std::size_t(offset);
    // Compared as the bytes go to the file, through fileByteOf.
    return fileByteOf(m_item.itemData()[at]) != fileByteOf(m_baseline.record[at]);
}

bool EditSession::holdsUnsaved() const
{
    return m_shown.texts != m_baseline.texts || m_shown.choices != m_baseline.choices
           || fileBytesOf(m_item.itemData()) != fileBytesOf(m_baseline.record);
}

QString EditSession::notAnEntry(const RecordField &field) const
{
    // Only a coded field can fail to be an entry of its list; any other gives an empty answer.
    if (!codedListOf(field))
        return QString();
    return ::notAnEntry(m_lists.entries(field), m_lists.text(field),
                        fileByteOf(m_item.itemData()[std::size_t(field.offset)]));
}

EditSession::Step EditSession::changeRecord(const ItemRecord &record)
{
    // A record whose file bytes equal the current ones adds no step.
    if (fileBytesOf(record) == fileBytesOf(m_item.itemData()))
        return Step::None;
    closeTyping();
    SessionState before = m_shown;
    before.record = m_item.itemData();
    // Before and after differ only in the record; withRecord makes enter put it back while the
    // fields stay as shown.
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
    // Only this field's text and choice go back to the baseline; the record is untouched.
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
    // The record joins the step only when its bytes differ, so undoing a revert of fields alone
    // leaves the record as it is.
    if (recordChanged) {
        before.record = m_item.itemData();
        before.withRecord = true;
        target.record = m_baseline.record;
        target.withRecord = true;
    }
    return take(std::move(before), std::move(target));
}

bool EditSession::undo()
{
    if (!canUndo())
        return false;
    // m_done counts the steps done: undo enters the before of the last of them, redo the after of
    // the next, and push drops the steps past m_done.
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
