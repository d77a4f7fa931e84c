#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct zip;
struct zip_file;
struct zip_source;

// A member of a ZipArchive being read: its inflated bytes, sequentially. It
// ends early on trouble, and failure() then says why (it is empty at a true
// end).
class ZipMember : public QIODevice
{
public:
    const QString &failure() const { return m_failure; }
    bool isSequential() const override { return true; }

protected:
    QString m_failure;
};

// A zip archive held in memory, as a workbook is one, read member by member
// as a stream. What a member says of its own size is never believed: the
// bytes are counted as they are inflated, for all members together, and the
// archive stops giving any at its limit, so that a small file cannot unpack
// into all of memory. Members are read only as spreadsheets store them
// (stored or deflated, not encrypted). Failures throw an EditorError whose
// message says what is wrong with the archive.
class ZipArchive
{
public:
    // `members` bounds how many the archive may hold, `unpackedBytes` how
    // many bytes all of them may inflate to.
    ZipArchive(QByteArray bytes, qint64 members, qint64 unpackedBytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // The member of that name, or -1. Names are found whatever their case,
    // as the package format of a workbook names its parts.
    qint64 find(const QString &name) const;

    // The member's inflated bytes; `name` is what messages call it.
    std::unique_ptr<ZipMember> open(qint64 member, const QString &name);

private:
    class Member;
    friend class Member;

    QByteArray m_bytes;
    zip_source *m_source = nullptr;
    zip *m_archive = nullptr;
    qint64 m_unpackedLimit;
    qint64 m_unpacked = 0;
};
