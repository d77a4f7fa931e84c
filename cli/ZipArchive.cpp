/*
 * Reads a zip archive through libzip, opened read-only either from a byte buffer or from a file
 * descriptor read through the file layer's calls. Opening checks the central directory against
 * each member's header and caps the number of members. open() stats a member, refuses encrypted
 * parts and any compression but stored or deflated, and hands back a Member: a read-only,
 * unbuffered device that reads at most 64 KiB at a time. Before each piece the Member calls the
 * interruption, and it counts the unpacked bytes against one limit shared by all members of the
 * archive. Errors become EditorError messages; a Member holds a reference to its archive, so it
 * must not outlive it.
 */
#include "cli/ZipArchive.h"

#include "base/EditorError.h"
#include "io/FileErrors.h"
#include "io/FileSystemCalls.h"

#include <algorithm>
#include <cerrno>

#include <zip.h>

namespace {

QString libraryMessage(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString damaged(zip_error_t *error)
{
    // A file that is no zip at all gets its own message; any other libzip code is shown with
    // libzip's text in parentheses.
    if (zip_error_code_zip(error) == ZIP_ER_NOZIP)
        return QStringLiteral("not a workbook: the file is no zip archive");
    return QStringLiteral("the workbook's zip archive is damaged (%1)").arg(libraryMessage(error));
}

QString mebibytes(qint64 bytes)
{
    // Whole mebibytes, rounded down: 3,145,727 bytes shows as "2 MiB".
    return QStringLiteral("%1 MiB").arg(bytes >> 20);
}

// A source libzip cannot make is said as a damaged archive is.
template <class MakeSource>
zip_source_t *madeSource(MakeSource make)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = make(&error);
    // The message is made before zip_error_fini, which frees the text libzip keeps for the error.
    const QString message = source ? QString() : damaged(&error);
    zip_error_fini(&error);
    if (!source)
        throw EditorError(message);
    return source;
}

} // namespace

// A regular file as libzip's source: read at the offsets the archive asks
// for, through the file layer's calls.
struct ZipArchive::FileSource
{
    FileSystemCalls &calls;
    int fd;
    zip_uint64_t size;
    // The read position libzip moves with seek and read; OPEN puts it back to 0.
    zip_uint64_t at = 0;
    zip_error_t error;
    // The system's reason for a failed read, for the message.
    int readError = 0;

    FileSource(FileSystemCalls &calls, int fd, zip_uint64_t size) : calls(calls), fd(fd), size(size)
    {
        zip_error_init(&error);
    }
    ~FileSource()
    {
        zip_error_fini(&error);
        calls.close(fd);
    }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto &source = *static_cast<FileSource *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            source.at = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Clamps the read to the bytes left before size; the inner min keeps the unsigned
            // subtraction from wrapping when a seek left at past size (size 100, at 120 gives 0
            // wanted, so the read returns 0).
            const zip_uint64_t wanted = std::min(length, source.size - std::min(source.at, source.size));
            zip_uint64_t done = 0;
            while (done < wanted) {
                // pread may return fewer bytes than asked, so it is repeated until the wanted
                // count is done; an interrupted call (EINTR) is simply retried.
                const ssize_t n = source.calls.pread(source.fd, static_cast<char *>(data) + done, size_t(wanted - done),
                                                     off_t(source.at + done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    // The system's errno is kept apart from libzip's error, so that openArchive
                    // can report a failed read by the system's reason rather than as a damaged
                    // archive.
                    source.readError = errno;
                    zip_error_set(&source.error, ZIP_ER_READ, errno);
                    return -1;
                }
                if (n == 0)
                    break; // the file shrank under us: the archive's checks say so
                done += zip_uint64_t(n);
            }
            source.at += done;
            return zip_int64_t(done);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *info = static_cast<zip_stat_t *>(data);
            zip_stat_init(info);
            info->size = source.size;
            info->valid |= ZIP_STAT_SIZE;
            // Only the size is reported valid; libzip finds everything else in the archive's own
            // headers.
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            // Hands libzip the error set by the last failed command, as its error protocol asks.
            return zip_error_to_data(&source.error, data, length);
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(source.at, source.size, data, length, &source.error);
            if (to < 0)
                return -1;
            source.at = zip_uint64_t(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return zip_int64_t(source.at);
        case ZIP_SOURCE_FREE:
            return 0; // the archive's own member frees it
        case ZIP_SOURCE_SUPPORTS:
            // Declaring SEEK and TELL makes the source seekable, which libzip needs to read the
            // central directory at the end of the file.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

class ZipArchive::Member : public ZipMember
{
public:
    Member(ZipArchive &archive, zip_file_t *file, QString name)
        : m_archive(archive),
          m_file(file),
          m_name(std::move(name))
    {
        // Unbuffered, so every read reaches readData and each piece passes the limit and the
        // interruption.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~Member() override { zip_fclose(m_file); }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        // Once a member has failed, ended or been interrupted, every later read returns -1 again
        // without touching libzip.
        if (!m_failure.isEmpty() || m_ended || m_interrupted)
            return -1;
        if (m_archive.m_interruption) {
            // Not thrown through the XML reader that asked for the bytes:
            // its caller rethrows it.
            try {
                m_archive.m_interruption();
            } catch (...) {
                m_interrupted = std::current_exception();
                return -1;
            }
        }
        // A piece at a time, so that the interruption is asked often.
        size = std::min<qint64>(size, 64 * 1024);
        // The count is the archive's, not this member's: with a limit of 100 MiB and 10 bytes
        // left, at most 11 are asked for, and if 11 come the whole workbook is refused.
        const qint64 room = m_archive.m_unpackedLimit - m_archive.m_unpacked;
        // One byte past the limit tells a member that ends there from one
        // that goes on.
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(std::min(size, room + 1)));
        if (n < 0) {
            m_failure = QStringLiteral("%1: the workbook's zip archive is damaged (%2)")
                            .arg(m_name, libraryMessage(zip_file_get_error(m_file)));
            return -1;
        }
        m_archive.m_unpacked += n;
        if (m_archive.m_unpacked > m_archive.m_unpackedLimit) {
            m_failure = QStringLiteral("the workbook unpacks to more than %1, more than any table mgi reads")
                            .arg(mebibytes(m_archive.m_unpackedLimit));
            return -1;
        }
        if (n == 0) {
            // Marked so that later reads stop here instead of calling zip_fread again.
            m_ended = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    ZipArchive &m_archive;
    zip_file_t *m_file;
    QString m_name;
    bool m_ended = false;
};

// libzip reads m_bytes in place and does not free it (the last argument 0), so the buffer is kept
// as a member for as long as the archive lives.
ZipArchive::ZipArchive(QByteArray bytes, qint64 members, qint64 unpackedBytes, Interruption interruption)
    : m_bytes(std::move(bytes)),
      m_unpackedLimit(unpackedBytes),
      m_interruption(std::move(interruption))
{
    // An empty buffer would open as an archive of no members.
    if (m_bytes.isEmpty())
        throw EditorError(QStringLiteral("not a workbook: the file is no zip archive"));
    m_source = madeSource([this](zip_error_t *error) {
        return zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, error);
    });
    openArchive(members);
}

// The FileSource owns the descriptor and closes it when the archive is destroyed, including when a
// constructor throws after it is made.
ZipArchive::ZipArchive(int fd, qint64 size, FileSystemCalls &calls, qint64 members, qint64 unpackedBytes,
                       Interruption interruption)
    : m_file(std::make_unique<FileSource>(calls, fd, zip_uint64_t(size))),
      m_unpackedLimit(unpackedBytes),
      m_interruption(std::move(interruption))
{
    if (size == 0)
        throw EditorError(QStringLiteral("not a workbook: the file is no zip archive"));
    m_source = madeSource(
        [this](zip_error_t *error) { return zip_source_function_create(&FileSource::callback, m_file.get(), error); });
    openArchive(members);
}

void ZipArchive::openArchive(qint64 members)
{
    zip_error_t error;
    zip_error_init(&error);
    // The central directory is checked against each member's own header.
    m_archive = zip_open_from_source(m_source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_archive) {
        const QString message = m_file && m_file->readError ? fileErrorMessage(m_file->readError) : damaged(&error);
        zip_error_fini(&error);
        // No archive took the source, so it is freed here; once zip_open_from_source succeeds, the
        // archive owns it.
        zip_source_free(m_source);
        throw EditorError(message);
    }
    zip_error_fini(&error);
    // Checked only after opening, since the count comes from the central directory; zip_discard
    // frees the source as well.
    if (zip_get_num_entries(m_archive, 0) > members) {
        zip_discard(m_archive);
        throw EditorError(
            QStringLiteral("the workbook holds more than %1 parts, more than any spreadsheet writes").arg(members));
    }
}

// Looks only at the first four bytes; any deeper check is left to opening.
bool ZipArchive::isZip(QByteArrayView start)
{
    // A local file header, or the end of the directory of an empty archive.
    return start.startsWith("PK\3\4") || start.startsWith("PK\5\6");
}

ZipArchive::~ZipArchive()
{
    // Opened read-only: nothing to write back. The archive owns the source.
    zip_discard(m_archive);
}

qint64 ZipArchive::find(const QString &name) const
{
    // Case-insensitive; libzip returns -1 when no member has the name.
    return zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
}

std::unique_ptr<ZipMember> ZipArchive::open(qint64 member, const QString &name)
{
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(m_archive, zip_uint64_t(member), 0, &info) != 0)
        throw EditorError(QStringLiteral("%1: %2").arg(name, damaged(zip_get_error(m_archive))));
    // A field libzip did not fill in is not judged; only a method it reports is refused.
    if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE)
        throw EditorError(QStringLiteral("%1: the part is encrypted, which no workbook of a table is").arg(name));
    if ((info.valid & ZIP_STAT_COMP_METHOD) && info.comp_method != ZIP_CM_STORE && info.comp_method != ZIP_CM_DEFLATE)
        throw EditorError(QStringLiteral("%1: the part is compressed in a way spreadsheets do not use (method %2)")
                              .arg(name)
                              .arg(info.comp_method));
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(member), 0);
    if (!file)
        throw EditorError(QStringLiteral("%1: %2").arg(name, damaged(zip_get_error(m_archive))));
    // The Member borrows this archive for its limit, its count and its interruption.
    return std::make_unique<Member>(*this, file, name);
}
