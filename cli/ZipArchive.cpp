#include "cli/ZipArchive.h"

#include "base/EditorError.h"

#include <zip.h>

#include <algorithm>

namespace {

QString libraryMessage(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString damaged(zip_error_t *error)
{
    if (zip_error_code_zip(error) == ZIP_ER_NOZIP)
        return QStringLiteral("not a workbook: the file is no zip archive");
    return QStringLiteral("the workbook's zip archive is damaged (%1)").arg(libraryMessage(error));
}

QString mebibytes(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg(bytes >> 20);
}

} // namespace

class ZipArchive::Member : public ZipMember
{
public:
    Member(ZipArchive &archive, zip_file_t *file, QString name)
        : m_archive(archive), m_file(file), m_name(std::move(name))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~Member() override { zip_fclose(m_file); }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        if (!m_failure.isEmpty() || m_ended)
            return -1;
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

ZipArchive::ZipArchive(QByteArray bytes, qint64 members, qint64 unpackedBytes)
    : m_bytes(std::move(bytes))
    , m_unpackedLimit(unpackedBytes)
{
    // An empty buffer would open as an archive of no members.
    if (m_bytes.isEmpty())
        throw EditorError(QStringLiteral("not a workbook: the file is no zip archive"));
    zip_error_t error;
    zip_error_init(&error);
    m_source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (!m_source) {
        const QString message = damaged(&error);
        zip_error_fini(&error);
        throw EditorError(message);
    }
    // The central directory is checked against each member's own header.
    m_archive = zip_open_from_source(m_source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_archive) {
        const QString message = damaged(&error);
        zip_error_fini(&error);
        zip_source_free(m_source);
        throw EditorError(message);
    }
    zip_error_fini(&error);
    if (zip_get_num_entries(m_archive, 0) > members) {
        zip_discard(m_archive);
        throw EditorError(QStringLiteral("the workbook holds more than %1 parts, more than any spreadsheet writes").arg(members));
    }
}

ZipArchive::~ZipArchive()
{
    // Opened read-only: nothing to write back. The archive owns the source.
    zip_discard(m_archive);
}

qint64 ZipArchive::find(const QString &name) const
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
}

std::unique_ptr<ZipMember> ZipArchive::open(qint64 member, const QString &name)
{
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(m_archive, zip_uint64_t(member), 0, &info) != 0)
        throw EditorError(QStringLiteral("%1: %2").arg(name, damaged(zip_get_error(m_archive))));
    if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE)
        throw EditorError(QStringLiteral("%1: the part is encrypted, which no workbook of a table is").arg(name));
    if ((info.valid & ZIP_STAT_COMP_METHOD) && info.comp_method != ZIP_CM_STORE && info.comp_method != ZIP_CM_DEFLATE)
        throw EditorError(QStringLiteral("%1: the part is compressed in a way spreadsheets do not use (method %2)")
                              .arg(name)
                              .arg(info.comp_method));
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(member), 0);
    if (!file)
        throw EditorError(QStringLiteral("%1: %2").arg(name, damaged(zip_get_error(m_archive))));
    return std::make_unique<Member>(*this, file, name);
}
