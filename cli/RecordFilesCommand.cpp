#include "cli/RecordFilesCommand.h"

#include "base/EditorError.h"
#include "cli/Escaping.h"
#include "cli/ExitStatus.h"
#include "cli/Printing.h"
#include "io/FileErrors.h"
#include "io/FolderLock.h"
#include "io/WholeFile.h"
#include "session/RecordFiles.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One file as it was read: its record, or the message of why it has none.
struct ReadFile
{
    std::optional<ItemRecord> record;
    QString error;
};

ReadFile readFile(const QString &file)
{
    try {
        return {readItemFile(file), {}};
    } catch (const EditorError &error) {
        return {std::nullopt, error.message()};
    }
}

// Reads the files in a thread of its own, a bounded number ahead of the
// one taken last, so that a long list costs no more memory than a short one.
class ReadAhead
{
public:
    explicit ReadAhead(const QStringList &files)
        : m_files(files),
          m_slots(std::size_t(std::min<qsizetype>(files.size(), capacity))),
          m_reader([this](std::stop_token stop) { readAll(stop); })
    {
    }

    // Ends the reading after the file it is reading, should the work end
    // before the last file. The stop is asked for under the lock, so the
    // reader cannot miss it between looking and waiting.
    ~ReadAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_reader.request_stop();
        }
        m_changed.notify_all();
    }

    // The file of the index, read: indexes are taken in turn from 0.
    ReadFile take(qsizetype index)
    {
        std::unique_lock lock(m_mutex);
        if (m_read <= index) {
            m_workWaits = true;
            m_changed.wait(lock, [&] { return m_read > index; });
            m_workWaits = false;
        }
        ReadFile file = std::move(m_slots[slotOf(index)]);
        m_taken = index + 1;
        if (m_readerWaits && m_read - m_taken <= resumeAt())
            m_changed.notify_all();
        return file;
    }

private:
    static constexpr qsizetype capacity = 64;

    std::size_t slotOf(qsizetype index) const { return std::size_t(index % qsizetype(m_slots.size())); }
    // A reader that has filled every slot goes on once half of them are
    // free again, not at each one: the two threads then wake each other
    // rarely instead of at every file.
    qsizetype resumeAt() const { return qsizetype(m_slots.size()) / 2; }

    void readAll(std::stop_token stop)
    {
        for (qsizetype i = 0; i < m_files.size(); ++i) {
            {
                std::unique_lock lock(m_mutex);
                if (i - m_taken >= qsizetype(m_slots.size())) {
                    m_readerWaits = true;
                    m_changed.wait(lock, [&] { return stop.stop_requested() || i - m_taken <= resumeAt(); });
                    m_readerWaits = false;
                }
                if (stop.stop_requested())
                    return;
            }
            ReadFile file = readFile(m_files.at(i));
            std::lock_guard lock(m_mutex);
            m_slots[slotOf(i)] = std::move(file);
            m_read = i + 1;
            if (m_workWaits)
                m_changed.notify_all();
        }
    }

    const QStringList &m_files;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ReadFile> m_slots;
    qsizetype m_read = 0;  // files read so far
    qsizetype m_taken = 0; // files handed to the work so far
    bool m_readerWaits = false;
    bool m_workWaits = false;
    std::jthread m_reader; // last: it starts once the rest is ready, and is joined first
};

} // namespace

namespace {

// The status of one file's step, a failure reported for the file.
template <typename Step>
int statusOf(const QString &file, const Step &step)
{
    try {
        return step();
    } catch (const EditorError &error) {
        reportFileFailure(file, error);
        return exitTrouble;
    }
}

} // namespace

int RecordFilesCommand::forEachRecord(const QStringList &files, const RecordWork &work, Reading reading)
{
    std::optional<ReadAhead> ahead;
    if (reading == Reading::Ahead && files.size() > 1)
        ahead.emplace(files);
    int status = exitSame;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        status = std::max(status, statusOf(file, [&] {
                              ReadFile read = ahead ? ahead->take(i) : readFile(file);
                              if (!read.record)
                                  throw EditorError(read.error);
                              return work(i, file, *read.record);
                          }));
    }
    return status;
}

int RecordFilesCommand::forEachRecordFile(const QStringList &files, const RecordFileWork &work, bool locked)
{
    int status = exitSame;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        status = std::max(status, statusOf(file, [&] {
                              std::optional<FolderLock> lock;
                              if (locked)
                                  lock.emplace(folderOfTarget(file));
                              return work(i, file, readRecordFile(file));
                          }));
    }
    return status;
}

QCommandLineOption RecordFilesCommand::recursiveOption()
{
    return QCommandLineOption({QStringLiteral("r"), QStringLiteral("recursive")},
                              QStringLiteral("Takes the records of a folder's sub-folders too."));
}

namespace {

bool isRecordName(const QByteArray &name)
{
    return !name.startsWith('.') && name.size() > 4 && name.right(4).toLower() == ".mgi";
}

// The folder's records, in name order, into `files`. A folder that cannot be
// read is reported; the others go on.
void addFolder(const QString &folder, bool recursive, QStringList &files, int &status)
{
    const auto fail = [&](int error) {
        reportError(folder, fileErrorMessage(error, MissingEntry::Folder));
        status = exitTrouble;
    };
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return fail(errno);
    struct Entry
    {
        QByteArray name;
        bool isFolder;
    };
    std::vector<Entry> entries;
    int failure = 0;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(dir);
        if (!entry) {
            failure = errno;
            break;
        }
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        // A link to a folder is not gone into: it may lead back up.
        struct stat info
        {
        };
        const bool isFolder =
            fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        if (isFolder ? recursive : isRecordName(name))
            entries.push_back({name, isFolder});
    }
    closedir(dir);
    if (failure)
        return fail(failure);
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    for (const Entry &entry : entries) {
        const QString path = prefix + QFile::decodeName(entry.name);
        if (entry.isFolder)
            addFolder(path, recursive, files, status);
        else
            files += path;
    }
}

} // namespace

QStringList RecordFilesCommand::recordFilesOf(const QStringList &arguments, bool recursive, int &status)
{
    QStringList files;
    for (const QString &argument : arguments) {
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(argument).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            files += argument;
            continue;
        }
        addFolder(argument, recursive, files, status);
    }
    return files;
}

void reportFileFailure(const QString &file, const EditorError &error)
{
    if (dynamic_cast<const FolderBusyError *>(&error)) {
        reportError(QString(), error.message() + QStringLiteral("; %1 was not written").arg(withoutControls(file)));
        return;
    }
    reportError(file, error.message());
}
