#pragma once

#include "io/FileSystemCalls.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"
#include "session/SessionState.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// What a window holds that no Save has written: every control's text or
// choice, whether its lists were filled, and the record with its file, and
// beside them what they were made against: the last Load or Save and the
// fingerprint of its file then. Kept
// beside the user's data while the window runs, so that neither an Exit nor a
// crash loses it, and offered back at the next start.
struct KeptState
{
    std::array<QString, fieldCount> texts;                // boxes and lists
    std::array<int, fieldCount> choices = blankChoices(); // Quality (-1: none) and Identified
    bool listsFilled = false;
    ItemRecord record{};
    QString path; // the file last loaded or saved; empty for none
    Baseline baseline;
    // The file at path as it was then, when it could be told.
    std::optional<RecordFingerprint> fingerprint;

    friend bool operator==(const KeptState &, const KeptState &) = default;
};

// The file form: one JSON object, its "format" first. A reader of another
// format refuses it rather than guess.
inline constexpr char keptStateFormat[] = "mgiedit-kept-state/2";
// Far above any state, so that a file of another kind is not read whole.
inline constexpr qsizetype keptStateLimit = 1 << 20;

QByteArray keptStateBytes(const KeptState &state);
// Throws an EditorError that says what is wrong: another format, a missing
// or malformed field, a record that is not 400 bytes.
KeptState keptStateFrom(const QByteArray &bytes);

// One running window's state file in the folder, named at its first keep and
// locked (flock) for as long as the window runs, so that no other copy of the
// program takes it for left behind. Each keep writes a new file and renames
// it into place, as a Save does, but waits for no disk: it is written at
// every step of the window's history.
class KeptStateFile
{
public:
    explicit KeptStateFile(QString folder, FileSystemCalls &calls = FileSystemCalls::system());
    // Leaves the file for the next start; its lock goes with the process.
    ~KeptStateFile();
    KeptStateFile(const KeptStateFile &) = delete;
    KeptStateFile &operator=(const KeptStateFile &) = delete;

    // A keep that fails leaves what was kept before and returns why, in a
    // folder that takes no new file noNewFileMessage(); empty once kept. The
    // window goes on either way.
    QString keep(const KeptState &state) noexcept;
    // Nothing left unsaved: no file.
    void discard() noexcept;
    // The file, once one has been kept.
    const QString &path() const { return m_path; }

private:
    void release() noexcept;

    QString m_folder;
    FileSystemCalls &m_calls;
    QString m_path;
    int m_lock = -1; // the kept file, open and locked
};

// A state that a copy of the program left: it ended, or crashed, with edits
// no Save had written. Held locked from when it is found until this object
// goes, so that two copies started together never both take it.
class LeftState
{
public:
    // Called for each file that cannot be trusted, once it has been set
    // aside: its name, its new name and what is wrong with it.
    using SetAside = std::function<void(const QString &path, const QString &asideAs, const QString &why)>;

    // The newest state in the folder that no running copy holds, or none.
    // Looks at nothing when the folder does not exist.
    static std::optional<LeftState> find(const QString &folder, const SetAside &setAside,
                                         FileSystemCalls &calls = FileSystemCalls::system());

    LeftState(LeftState &&other) noexcept;
    LeftState &operator=(LeftState &&) = delete;
    ~LeftState();

    const KeptState &state() const { return m_state; }
    const QString &path() const { return m_path; }
    // Taken back or discarded: the file goes.
    void remove();

private:
    LeftState(QString path, int lock, KeptState state, FileSystemCalls &calls);

    QString m_path;
    int m_lock;
    KeptState m_state;
    FileSystemCalls *m_calls;
};
