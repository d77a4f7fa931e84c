/*
 * Reads another record file once and sets it against the bytes the edit session would save now.
 * The constructor keeps both the file's own bytes and those a Load and Save of it would write, so
 * against can tell bytes that differ only as every Save rewrites them. Differing fields get their
 * words in Summary.theirs by id.
 */
#include "session/Comparison.h"

#include "base/EditorError.h"
#include "lists/CodedLists.h"
#include "lists/LoadSaveRoundTrip.h"
#include "session/EditSession.h"
#include "session/RecordFiles.h"
#include "session/SaveBytes.h"

#include <QFileInfo>

namespace {

// Only exactly 1 takes the singular word; 0 and 2 take the plural.
QString counted(int n, const char *one, const char *more)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : more));
}

// The entry of a coded list that shows the code, or the code alone.
QString codeLine(const QStringList &entries, const QString &code)
{
    // The last entry that starts with the code wins; with none, the code alone is shown.
    QString line = code;
    for (const QString &entry : entries)
        if (entry.startsWith(code))
            line = entry;
    return line;
}

} // namespace

Comparison::Comparison(const QString &path, const LineList &nameList, FileSystemCalls &calls)
{
    const ItemRecord other = readItemFile(path, calls);
    std::optional<ShownLines> lines;
    try {
        lines.emplace(nameList);
    } catch (const EditorError &) {
        // A list a Load cannot use leaves every code as it is.
    }
    m_bytes = fileBytesOf(other);
    m_asSaved = fileBytesOf(afterLoadAndSave(other, lines ? &*lines : nullptr));
    m_name = QFileInfo(path).fileName();
    m_path = QFileInfo(path).absoluteFilePath();
}

Comparison::Summary Comparison::against(const SaveBytes &now, const EditSession &session) const
{
    Summary summary;
    int bytes = 0;
    int asSaved = 0;
    for (int offset = 0; offset < itemRecordSize; ++offset) {
        bytes += differs(offset, now.bytes()) ? 1 : 0;
        asSaved += differsOnlyAsSaved(offset, now.bytes()) ? 1 : 0;
    }
    const ItemRecord shown = recordFromBytes(now.bytes());
    const ItemRecord other = recordFromBytes(m_bytes);
    int fields = 0;
    for (const RecordField &field : recordFields()) {
        const QString theirs = SaveBytes::valueIn(field, other);
        // A field counts as differing when its value in words differs, or when its box cannot be
        // stored now, whatever the other file holds.
        if (now.notStorable(field) || SaveBytes::valueIn(field, shown) != theirs) {
            ++fields;
            summary.theirs[std::size_t(field.id)] =
                codedListOf(field) ? codeLine(session.entriesOf(field), theirs) : theirs;
        }
    }
    summary.inWords = QStringLiteral("Compared with %1: %2 and %3 differ")
                          .arg(m_name, counted(bytes, "byte", "bytes"), counted(fields, "field", "fields"));
    // These bytes are already in the byte total; the note only says how many of them a Save of the
    // other file would write the same way.
    if (asSaved > 0)
        summary.inWords +=
            QStringLiteral("; %1 only as every Save writes %2 (fraction bits, absorbed form, Identified byte)")
                .arg(counted(asSaved, "byte", "bytes"), asSaved == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    return summary;
}
