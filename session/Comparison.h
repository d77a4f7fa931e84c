#pragma once

#include "io/FileSystemCalls.h"
#include "lists/LineList.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class EditSession;
class SaveBytes;

// Another record file set against the one being edited: read once, and
// compared with the bytes a Save would write now. Changes nothing.
class Comparison
{
public:
    // Reads the other file's record; throws the read's EditorError. The
    // name list is what a Load of it shows its codes with: one a Load
    // cannot use leaves every code as it is.
    Comparison(const QString &path, const LineList &nameList, FileSystemCalls &calls = FileSystemCalls::system());

    // The file, as a full path, and its name alone.
    const QString &path() const { return m_path; }
    const QString &name() const { return m_name; }
    // Its 400 bytes, and those a Load and Save of it would write.
    const QByteArray &bytes() const { return m_bytes; }
    const QByteArray &asSaved() const { return m_asSaved; }

    // Whether the byte a Save writes now differs from the other file's, and
    // whether only as every Save changes it: a Save of the other file
    // would write it as a Save writes it here.
    bool differs(int offset, const QByteArray &now) const { return m_bytes.at(offset) != now.at(offset); }
    bool differsOnlyAsSaved(int offset, const QByteArray &now) const
    {
        return differs(offset, now) && m_asSaved.at(offset) == now.at(offset);
    }

    // What differs, against what the session would save now.
    struct Summary
    {
        // "Compared with theirs.mgi: 3 bytes and 2 fields differ; ..."
        QString inWords;
        // For each field that differs, the other file's value in the words
        // of its kind (a code as the entry of its list that begins with it).
        std::array<std::optional<QString>, fieldCount> theirs;
    };
    Summary against(const SaveBytes &now, const EditSession &session) const;

private:
    QString m_path;
    QString m_name;
    QByteArray m_bytes;
    QByteArray m_asSaved;
};
