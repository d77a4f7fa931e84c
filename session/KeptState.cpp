/*
 * Turns a session's kept edits into one line of compact JSON and back, checking every part on the
 * way in, and keeps them in one file per window inside a folder. KeptStateFile writes each state
 * through a replacing file, locks it before it takes its name, and holds that lock open until
 * discard, release or destruction, so a running copy's file stays locked. LeftState::find walks
 * the folder's state files newest first, skips any it cannot lock or whose opened file is no
 * longer the one under the name, and hands back the first that parses, still locked. A file that
 * fails to parse is renamed aside and reported through the callback.
 */
#include "session/KeptState.h"

#include "base/EditorError.h"
#include "base/HexDigits.h"
#include "io/EndingSignals.h"
#include "io/FileErrors.h"
#include "io/WholeFile.h"
#include "record/KindDescriptors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/file.h>

namespace {

// Every malformed part of a state ends the read here, with an EditorError whose message names what
// was wrong.
[[noreturn]] void refuse(const QString &why)
{
    throw EditorError(why);
}

bool isHexText(const QString &text)
{
    for (QChar c : text)
        if (!isHexDigit(c.unicode()))
            return false;
    return true;
}

// QFile::encodeName gives the path in the local 8-bit encoding that the POSIX calls take.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

namespace {

// Keyed by field name and indexed by the field's id: a field whose kind takes a choice is written
// as its number from choices, every other field as its text from texts.
QJsonObject fieldsObject(const std::array<QString, fieldCount> &texts, const std::array<int, fieldCount> &choices)
{
    QJsonObject fields;
    for (const RecordField &field : recordFields()) {
        const auto at = std::size_t(field.id);
        if (kindOf(field).takesChoice())
            fields.insert(field.name(), choices[at]);
        else
            fields.insert(field.name(), texts[at]);
    }
    return fields;
}

// Two lowercase hex digits for each byte of the record as it is written to file.
QString recordHex(const ItemRecord &record)
{
    return QString::fromLatin1(fileBytesOf(record).toHex());
}

// name: how the state calls the part read ("record", "baseline.record").
ItemRecord recordOf(const QJsonValue &value, const QString &name)
{
    const QString hex = value.toString();
    // Exactly two hex digits per record byte are required, so fromHex has nothing to drop or pad.
    // If itemRecordSize is 400, the text must be 800 characters.
    if (!value.isString() || hex.size() != 2 * itemRecordSize || !isHexText(hex))
        refuse(QStringLiteral("\u201C%1\u201D is not %2 bytes in hexadecimal").arg(name).arg(itemRecordSize));
    return recordFromBytes(QByteArray::fromHex(hex.toLatin1()));
}

void readFields(const QJsonValue &fields, const QString &name, std::array<QString, fieldCount> &texts,
                std::array<int, fieldCount> &choices)
{
    if (!fields.isObject())
        refuse(QStringLiteral("\u201C%1\u201D is no object").arg(name));
    const QJsonObject values = fields.toObject();
    // A missing or extra name fails this count. A wrong name with the right count fails below,
    // because its field's value is undefined and passes none of the type tests.
    if (values.size() != qsizetype(fieldCount))
        refuse(QStringLiteral("\u201C%1\u201D holds %2 fields, not %3").arg(name).arg(values.size()).arg(fieldCount));
    for (const RecordField &field : recordFields()) {
        const auto at = std::size_t(field.id);
        const QJsonValue value = values.value(field.name());
        const ValueForm form = kindOf(field).form();
        if (form == ValueForm::Choice) {
            const qint64 last = kindOf(field).largest();
            // The range is -1 to the kind's largest value. The default -2 lies outside it, so a
            // value that toInt cannot convert fails the range test.
            const int choice = value.toInt(-2);
            if (!value.isDouble() || choice < -1 || choice > last || value.toDouble() != choice)
                refuse(QStringLiteral("%1 is not -1 to %2").arg(field.name()).arg(last));
            choices[at] = choice;
        } else if (form == ValueForm::YesNo) {
            // The default -1 is neither 0 nor 1, so an unconvertible value is refused here as
            // well.
            const int checked = value.toInt(-1);
            if (!value.isDouble() || (checked != 0 && checked != 1) || value.toDouble() != checked)
                refuse(QStringLiteral("%1 is neither 0 nor 1").arg(field.name()));
            choices[at] = checked;
        } else {
            if (!value.isString())
                refuse(QStringLiteral("%1 is no text").arg(field.name()));
            texts[at] = value.toString();
        }
    }
}

// Bytes in a kept fingerprint's digest; its hex text is therefore 64 characters.
constexpr int digestSize = 32;

} // namespace

QByteArray keptStateBytes(const KeptState &state)
{
    QJsonObject baseline;
    baseline.insert(QStringLiteral("record"), recordHex(state.baseline.record));
    baseline.insert(QStringLiteral("fields"), fieldsObject(state.baseline.texts, state.baseline.choices));
    QJsonObject object;
    object.insert(QStringLiteral("format"), QLatin1String(keptStateFormat));
    object.insert(QStringLiteral("path"), state.path);
    object.insert(QStringLiteral("listsFilled"), state.listsFilled);
    object.insert(QStringLiteral("record"), recordHex(state.record));
    object.insert(QStringLiteral("fields"), fieldsObject(state.texts, state.choices));
    object.insert(QStringLiteral("baseline"), baseline);
    // A fingerprint that is absent, or of no existing file, is kept as null, and keptStateFrom
    // then leaves the state without one.
    object.insert(QStringLiteral("fingerprint"),
                  state.fingerprint && state.fingerprint->exists()
                      ? QJsonValue(QString::fromLatin1(state.fingerprint->digest().toHex()))
                      : QJsonValue(QJsonValue::Null));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

KeptState keptStateFrom(const QByteArray &bytes)
{
    // Checked before parsing. readBounded stops once the bytes pass the limit, so an oversized
    // file reaches this test instead of being read whole.
    if (bytes.size() > keptStateLimit)
        refuse(QStringLiteral("it is longer than any kept state"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("%1 at character %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        refuse(QStringLiteral("it holds no object"));
    const QJsonObject object = document.object();
    const QJsonValue format = object.value(QStringLiteral("format"));
    if (!format.isString())
        refuse(QStringLiteral("it names no format"));
    // Only the exact format this build writes is taken; the foreign name is cut to 80 characters
    // for the message.
    if (format.toString() != QLatin1String(keptStateFormat))
        refuse(QStringLiteral("it is of another version, \u201C%1\u201D").arg(format.toString().left(80)));

    KeptState state;
    const QJsonValue path = object.value(QStringLiteral("path"));
    const QJsonValue filled = object.value(QStringLiteral("listsFilled"));
    if (!path.isString())
        refuse(QStringLiteral("\u201Cpath\u201D is no text"));
    if (!filled.isBool())
        refuse(QStringLiteral("\u201ClistsFilled\u201D is neither true nor false"));
    state.path = path.toString();
    state.listsFilled = filled.toBool();
    state.record = recordOf(object.value(QStringLiteral("record")), QStringLiteral("record"));
    readFields(object.value(QStringLiteral("fields")), QStringLiteral("fields"), state.texts, state.choices);

    const QJsonValue baseline = object.value(QStringLiteral("baseline"));
    if (!baseline.isObject())
        refuse(QStringLiteral("\u201Cbaseline\u201D is no object"));
    state.baseline.record = recordOf(baseline[QStringLiteral("record")], QStringLiteral("baseline.record"));
    readFields(baseline[QStringLiteral("fields")], QStringLiteral("baseline.fields"), state.baseline.texts,
               state.baseline.choices);
    const QJsonValue fingerprint = object.value(QStringLiteral("fingerprint"));
    const QString digest = fingerprint.toString();
    // A missing key reads as undefined rather than null, so it is refused like any other value
    // that is neither null nor 64 hex digits.
    if (fingerprint.isString() && digest.size() == 2 * digestSize && isHexText(digest))
        state.fingerprint = RecordFingerprint::withDigest(QByteArray::fromHex(digest.toLatin1()), LastLink::Followed);
    else if (!fingerprint.isNull())
        refuse(QStringLiteral("\u201Cfingerprint\u201D is neither null nor %1 bytes in hexadecimal").arg(digestSize));
    return state;
}

KeptStateFile::KeptStateFile(QString folder, FileSystemCalls &calls) : m_folder(std::move(folder)), m_calls(calls)
{
}

// Only the lock is closed: the file stays on disk, where a later LeftState::find can take it.
KeptStateFile::~KeptStateFile()
{
    if (m_lock >= 0)
        m_calls.close(m_lock);
}

QString KeptStateFile::keep(const KeptState &state) noexcept
{
    try {
        // The name is chosen on the first keep only; each later keep replaces the same file.
        if (m_path.isEmpty()) {
            if (!QDir().mkpath(m_folder))
                return QStringLiteral("the folder cannot be made");
            // One file a window: the process and a random part, so that a
            // copy started again with the same process number takes its own.
            m_path = QDir(m_folder).filePath(QStringLiteral("window-%1-%2.state")
                                                 .arg(QCoreApplication::applicationPid())
                                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        }
        // Never written in place: a state cut short there would be no state.
        ReplacingFile file(m_path, m_calls, ReplacingFile::Durability::Unsynced, ReplacingFile::InPlace::Refused);
        file.write(keptStateBytes(state));
        // Locked before it takes the name, so that the name never stands
        // for a file that another copy could lock.
        if (m_calls.flock(file.descriptor(), LOCK_EX | LOCK_NB) != 0)
            return fileErrorMessage(errno);
        // The lock on the file just replaced is closed only after the new one holds the name, so
        // the name never stands for an unlocked file in between.
        const int lock = file.commitKeepingOpen();
        if (m_lock >= 0)
            m_calls.close(m_lock);
        m_lock = lock;
        // An empty result means kept; any other text is the reason it was not.
        return QString();
    } catch (const EditorError &error) {
        // The method is noexcept, so every failure comes back as a message.
        return error.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("out of memory");
    } catch (const Interrupted &) {
        // From the wait for the folder's lock: the new file is gone, and the
        // program has ended by the signal before this is reached.
        return QString();
    }
}

void KeptStateFile::discard() noexcept
{
    if (m_path.isEmpty())
        return;
    // Removed while still locked: no copy can take it meanwhile.
    m_calls.unlink(encoded(m_path).constData());
    // The lock is given up only after the name is gone.
    release();
    // With the path cleared, the next keep chooses a new name.
    m_path.clear();
}

// Closes the lock but keeps the path, so the file stays for another copy to find, and a later keep
// replaces it under the same name.
void KeptStateFile::release() noexcept
{
    if (m_lock >= 0)
        m_calls.close(m_lock);
    m_lock = -1;
}

namespace {

// The bytes of the open file, up to one more than a state may have.
QByteArray readBounded(int fd, FileSystemCalls &calls)
{
    QByteArray bytes;
    char buffer[16384];
    // The loop ends once more than keptStateLimit bytes are held, up to one buffer past it, and
    // keptStateFrom then refuses them.
    while (bytes.size() <= keptStateLimit) {
        const ssize_t n = calls.read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            refuse(QStringLiteral("it cannot be read"));
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

} // namespace

std::optional<LeftState> LeftState::find(const QString &folder, const SetAside &setAside, FileSystemCalls &calls)
{
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    // Sorted by modification time, newest first, so the state most recently kept and left behind
    // is the one offered. Hidden files are included.
    const QFileInfoList found = dir.entryInfoList({QStringLiteral("*.state")}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo &entry : found) {
        const QString path = entry.absoluteFilePath();
        const QByteArray name = encoded(path);
        // O_NOFOLLOW refuses a symbolic link under the name. O_NONBLOCK keeps the open from
        // waiting on a FIFO, which the S_ISREG test then drops.
        const int fd = calls.open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A running copy holds its file locked.
        if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
            calls.close(fd);
            continue;
        }
        // Opened just before its copy put a new file in its place: that one
        // is the state, and it is held.
        struct stat opened, named;
        // The descriptor and the name must give the same inode on the same device, and a regular
        // file.
        if (calls.fstat(fd, &opened) != 0 || calls.stat(name.constData(), &named) != 0 || opened.st_ino != named.st_ino
            || opened.st_dev != named.st_dev || !S_ISREG(opened.st_mode)) {
            calls.close(fd);
            continue;
        }
        try {
            KeptState state = keptStateFrom(readBounded(fd, calls));
            // The open descriptor passes to the LeftState, which keeps the file locked until
            // remove or destruction.
            return LeftState(path, fd, std::move(state), calls);
        } catch (const EditorError &error) {
            // Renamed while still locked, to a name that no longer matches *.state, so no later
            // find tries it again. The search then goes on to the next file.
            const QString aside = path + QStringLiteral(".set-aside");
            calls.rename(name.constData(), encoded(aside).constData());
            calls.close(fd);
            if (setAside)
                setAside(path, aside, error.message());
        }
    }
    return std::nullopt;
}

LeftState::LeftState(QString path, int lock, KeptState state, FileSystemCalls &calls)
    : m_path(std::move(path)),
      m_lock(lock),
      m_state(std::move(state)),
      m_calls(&calls)
{
}

// The moved-from object is left with -1, so only one of the two ever closes the lock.
LeftState::LeftState(LeftState &&other) noexcept
    : m_path(std::move(other.m_path)),
      m_lock(std::exchange(other.m_lock, -1)),
      m_state(std::move(other.m_state)),
      m_calls(other.m_calls)
{
}

LeftState::~LeftState()
{
    if (m_lock >= 0)
        m_calls->close(m_lock);
}

// Unlinked before the lock is closed, as in discard. A second call finds no lock and does nothing.
void LeftState::remove()
{
    if (m_lock < 0)
        return;
    m_calls->unlink(encoded(m_path).constData());
    m_calls->close(std::exchange(m_lock, -1));
}
