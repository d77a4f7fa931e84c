/*
 * Builds zip archives in memory with libzip. zipOf opens an archive on an empty buffer source and
 * adds each member from its own heap copy or, when it has a filler, from a FilledSource callback
 * that produces the bytes, the repeated filler and the tail on demand. Closing the archive writes
 * everything into the buffer, which is then read back into a QByteArray. workbookMembers and odsOf
 * supply the XML parts of the smallest xlsx workbook and ODS spreadsheet. Any libzip failure
 * prints libzip's message and aborts the process instead of returning.
 */
#include "tests/support/ZipFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <zip.h>

namespace {

[[noreturn]] void failed(const char *what, zip_error_t *error)
{
    std::fprintf(stderr, "zipOf: %s: %s\n", what, zip_error_strerror(error));
    std::abort();
}

// The bytes of a member with a filler, made as libzip reads them.
struct FilledSource
{
    // block is the filler repeated until it holds at least 65536 bytes; for a 3-byte filler that
    // is 21846 copies, 65538 bytes, and since it starts on a filler boundary any offset into the
    // filler maps onto it.
    explicit FilledSource(const ZipEntry &entry) : entry(entry)
    {
        // The filler copied in long pieces, not a few bytes at a time.
        while (block.size() < (1 << 16))
            block += entry.filler;
    }

    // Held by reference, so the ZipEntry must outlive this source; in zipOf the members are read
    // during zip_close, before it returns.
    const ZipEntry &entry;
    QByteArray block;
    // The read position, put back to 0 on each open.
    qint64 at = 0;

    qint64 size() const { return entry.bytes.size() + entry.filler.size() * entry.fillerTimes + entry.tail.size(); }

    // Copies what stands from `offset` on, up to `length` bytes; how many.
    qint64 copy(char *out, qint64 offset, qint64 length) const
    {
        // Picks the region that holds offset: the head bytes, the filler or the tail. In the
        // filler the block is entered at (offset - head) mod the filler's size and clipped at the
        // filler's end; with 4 head bytes, filler "ab" three times and offset 5, it starts at
        // block[1] ('b') and gives at most 5 bytes. At most one region is copied per call.
        const qint64 head = entry.bytes.size(), filled = entry.filler.size() * entry.fillerTimes;
        QByteArrayView piece;
        if (offset < head)
            piece = QByteArrayView(entry.bytes).sliced(offset);
        else if (offset < head + filled)
            piece = QByteArrayView(block).sliced((offset - head) % entry.filler.size());
        else
            piece = QByteArrayView(entry.tail).sliced(offset - head - filled);
        if (offset < head + filled && offset >= head)
            piece = piece.first(std::min(piece.size(), head + filled - offset));
        const qint64 n = std::min(length, qint64(piece.size()));
        std::copy(piece.begin(), piece.begin() + n, out);
        return n;
    }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto &source = *static_cast<FilledSource *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            source.at = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Clamped to what is left, so a read at the end returns 0.
            const qint64 n = std::min<qint64>(qint64(length), source.size() - source.at);
            qint64 done = 0;
            // Loops because each copy stops at a region's end or the block's end.
            while (done < n)
                done += source.copy(static_cast<char *>(data) + done, source.at + done, n - done);
            source.at += n;
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *info = static_cast<zip_stat_t *>(data);
            zip_stat_init(info);
            info->size = zip_uint64_t(source.size());
            info->valid |= ZIP_STAT_SIZE;
            // libzip takes the size of the stat struct as the sign that it was filled in.
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_FREE:
            // libzip sends FREE when it releases the source; the FilledSource made with new in
            // zipOf is deleted here.
            delete &source;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The bitmap names exactly the commands handled above; -1 ends the list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            // Any other command is reported as unsupported.
            return -1;
        }
    }
};

} // namespace

QByteArray zipOf(const QList<ZipEntry> &members)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer source that becomes the archive's backing store.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        failed("buffer", &error);
    // ZIP_TRUNCATE starts a new, empty archive whatever the buffer held.
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        failed("open", &error);
    // The buffer outlives the archive's close, which writes into it.
    zip_source_keep(buffer);
    for (const ZipEntry &member : members) {
        // libzip takes the bytes when the archive is closed: a copy of its
        // own, which it frees (an empty one it would not).
        zip_source_t *source = nullptr;
        if (member.fillerTimes > 0) {
            // The source takes the new FilledSource and frees it through the FREE command.
            source = zip_source_function(archive, &FilledSource::callback, new FilledSource(member));
        } else {
            void *copy = member.bytes.isEmpty() ? nullptr : std::malloc(std::size_t(member.bytes.size()));
            if (copy)
                std::copy(member.bytes.begin(), member.bytes.end(), static_cast<char *>(copy));
            // The freep flag is 1 only when a copy was made; an empty member gets a zero-length
            // source with no data pointer.
            source = zip_source_buffer(archive, copy, zip_uint64_t(member.bytes.size()), copy ? 1 : 0);
        }
        const zip_int64_t index = zip_file_add(archive, member.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            failed("add", zip_get_error(archive));
        // Set per member after adding it; odsOf relies on this to keep its mimetype member stored.
        zip_set_file_compression(archive, zip_uint64_t(index), member.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // The whole archive is compressed and written into the buffer here, and each FilledSource is
    // read piece by piece at this point.
    if (zip_close(archive) != 0)
        failed("close", zip_get_error(archive));

    QByteArray bytes;
    zip_stat_t info;
    // stat gives the finished size, and open readies the buffer for reading from its start.
    if (zip_source_stat(buffer, &info) != 0 || zip_source_open(buffer) != 0)
        failed("reopen", zip_source_error(buffer));
    bytes.resize(qsizetype(info.size));
    if (zip_source_read(buffer, bytes.data(), info.size) != zip_int64_t(info.size))
        failed("read", zip_source_error(buffer));
    zip_source_close(buffer);
    // Drops the reference taken by zip_source_keep, the last one left after the archive's close.
    zip_source_free(buffer);
    return bytes;
}

// The package relationships point at xl/workbook.xml; the workbook's relationships name the sheet
// as rId1 and sharedStrings.xml as rId2, and rId2 is listed whether or not that member is added.
QList<ZipEntry> workbookMembers(const QByteArray &rows, const QByteArray &sharedStrings)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray package = "http://schemas.openxmlformats.org/package/2006/relationships";
    QList<ZipEntry> members{
        {"[Content_Types].xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + package
                            + "\"><Relationship Id=\"rId1\" Type=\"" + relationships
                            + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\""
                                + relationships + "\"><sheets><sheet name=\"Table\" sheetId=\"1\" r:id=\"rId1\"/>"
                                + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + package
             + "\"><Relationship Id=\"rId1\" Type=\"" + relationships
             + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + relationships
             + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + main
                                         + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    // Null, not empty, means no shared strings: workbookMembers(rows) gives five members, while
    // passing a non-null empty array gives six, the last an sst element with nothing inside.
    if (!sharedStrings.isNull())
        members.append({"xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + main + "\">"
                                                    + sharedStrings + "</sst>"});
    return members;
}

QByteArray workbookOf(const QByteArray &rows, const QByteArray &sharedStrings)
{
    return zipOf(workbookMembers(rows, sharedStrings));
}

QByteArray odsOf(const QByteArray &tables)
{
    // The mimetype member is the first member and stored, as the format wants; content.xml is
    // deflated by default.
    return zipOf({
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
        {"content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                        "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
                        "office:version=\"1.3\"><office:body><office:spreadsheet>"
                            + tables + "</office:spreadsheet></office:body></office:document-content>"},
    });
}

QByteArray odsTable(const QByteArray &rows, const QByteArray &name)
{
    // Declares three columns through one repeated column element ahead of the rows.
    return "<table:table table:name=\"" + name + "\"><table:table-column table:number-columns-repeated=\"3\"/>" + rows
           + "</table:table>";
}
