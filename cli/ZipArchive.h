#pragma once

#include "cli/Interruption.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <exception>
#include <memory>

struct zip;
struct zip_file;
struct zip_source;
class FileSystemCalls;

// A member of a ZipArchive being read: its inflated bytes, sequentially. It
// ends early on trouble, and failure() then says why (it is empty at a true
// end); an interruption asked for while it inflates ends it too, and
// rethrowInterruption() then throws what the interruption threw.
class ZipMember : public QIODevice
{
public:
    const QString &failure() const { return m_failure; }
    bool isSequential() const override { return true; }
    void rethrowInterruption() const
    {
        if (m_interrupted)
            std::rethrow_exception(m_interrupted);
    }

protected:
    QString m_failure;
    std::exception_ptr m_interrupted;
};

// A zip archive, as a workbook is one, read member by member as a stream:
// from memory, or from an open regular file, read where the archive's
// directory points and never held whole. What a member says of its own size
// is never believed: the bytes are counted as they are inflated, for all
// members together, and the archive stops giving any at its limit, so that a
// small file cannot unpack into all of memory. Members are read only as
// spreadsheets store them (stored or deflated, not encrypted). Failures
// throw an EditorError whose message says what is wrong with the archive.
class ZipArchive
{
public:
    // `members` bounds how many the archive may hold, `unpackedBytes` how
    // many bytes all of them may inflate to.
    ZipArchive(QByteArray bytes, qint64 members, qint64 unpackedBytes, Interruption interruption = {});
    // The archive of the file open as `fd`, of `size` bytes, read through
    // `calls`; the archive closes it.
    ZipArchive(int fd, qint64 size, FileSystemCalls &calls, qint64 members, qint64 unpackedBytes,
               Interruption interruption = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // The member of that name, or -1. Names are found whatever their case,
    // as the package format of a workbook names its parts.
    qint64 find(const QString &name) const;

    // The member's inflated bytes; `name` is what messages call it.
    std::unique_ptr<ZipMember> open(qint64 member, const QString &name);

    // Whether the archive begins as a zip archive does.
    static bool isZip(QByteArrayView start);

private:
    class Member;
    friend class Member;
    struct FileSource;

    void openArchive(qint64 members);

    QByteArray m_bytes;
    std::unique_ptr<FileSource> m_file;
    zip_source *m_source = nullptr;
    zip *m_archive = nullptr;
    qint64 m_unpackedLimit;
    qint64 m_unpacked = 0;
    Interruption m_interruption;
};
