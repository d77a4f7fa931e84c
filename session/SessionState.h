#pragma once

#include "record/ItemRecord.h"
#include "record/RecordFields.h"
#include "session/RecordFiles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The choices of a front end that has shown nothing: no Quality chosen,
// Identified clear, as the window opens. Every state starts from them.
std::array<int, fieldCount> blankChoices();

// What the last Load or Save left: what the marks of changed fields, revert
// and the bytes a Save would write compare with.
struct Baseline
{
    std::array<QString, fieldCount> texts;
    std::array<int, fieldCount> choices = blankChoices();
    ItemRecord record{};

    friend bool operator==(const Baseline &, const Baseline &) = default;
};

// What a front end shows of an item: every field as its control holds it,
// and for a Load the lists' entries and the record as well. A state made
// without more is the blank one: what a front end shows before anything.
struct SessionState
{
    std::array<QString, fieldCount> texts;                // boxes and lists
    std::array<int, fieldCount> choices = blankChoices(); // Quality (-1: none) and Identified
    std::array<QStringList, fieldCount> entries;          // lists, kept for a Load only
    ItemRecord record{};
    QString path;
    // The file at path as it was last loaded or saved, when it can be told.
    std::optional<RecordFingerprint> fingerprint;
    bool withItem = false;   // entries, record, path and fingerprint are kept
    bool withRecord = false; // the record alone is kept: an edit of bytes no field shows
    // Kept by the steps that move it (a Load), so that undoing one gives
    // back what was compared with before it.
    std::optional<Baseline> baseline;

    bool sameFields(const SessionState &other) const { return texts == other.texts && choices == other.choices; }
};
