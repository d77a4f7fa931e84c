/*
 * Writes a workbook as a new zip, copying each member of a source archive. One member is built
 * from a head, a long middle and a tail. The middle's pieces are deflated by up to four worker
 * threads and written in order to a temporary file; their CRCs are combined as they go. Each piece
 * ends with a sync flush, so the head, the pieces and the finished tail make one raw deflate
 * stream that can be written as one member. ZipOut writes each member's local header before its
 * data, since all sizes are known beforehand, and writes the central directory last.
 */
#include "cli/WorkbookZip.h"

#include "base/EditorError.h"
#include "io/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

// The sheet is most of the workbook and its pieces are alike: the fastest
// level costs a tenth in size and takes half the time of the usual one.
constexpr int pieceLevel = 1;
// The level for every member that is not made of pieces, and for the head and tail of the one that
// is.
constexpr int memberLevel = Z_DEFAULT_COMPRESSION;

[[noreturn]] void failed(int error)
{
    // An error of 0 is reported as EIO.
    throw EditorError(fileErrorMessage(error != 0 ? error : EIO));
}

// A raw deflate stream of the bytes: ended by a sync flush, so that another
// may follow it as one stream, or finished.
enum class End { Open, Final };

QByteArray deflated(QByteArrayView bytes, int level, End end)
{
    z_stream stream{};
    // -MAX_WBITS makes a raw deflate stream, without zlib's header and trailer, as a zip member
    // holds.
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EditorError(fileErrorMessage(ENOMEM));
    // deflateBound plus a small margin for the sync flush's marker lets a single deflate() call do
    // the whole piece.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 16, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, end == End::Final ? Z_FINISH : Z_SYNC_FLUSH);
    // A finished stream is done on Z_STREAM_END; an open one is done when all input was taken.
    const bool done = end == End::Final ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0;
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (!done)
        throw EditorError(fileErrorMessage(ENOMEM));
    return out;
}

// The default start is the CRC of nothing. A CRC given instead is continued over the bytes.
quint32 crcOf(QByteArrayView bytes, quint32 crc = quint32(crc32(0, nullptr, 0)))
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(bytes.data()), size_t(bytes.size())));
}

// The archive being written, in the form of zip that every spreadsheet
// reads: deflated members, sizes known before each member's data, no zip64
// (a sheet past 4 GiB is refused).
class ZipOut
{
public:
    explicit ZipOut(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC))
    {
        if (m_fd < 0)
            failed(errno);
    }
    ~ZipOut()
    {
        // The descriptor is closed here only when finish() has not closed it.
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // The member's local header; its data is written next.
    void begin(const QByteArray &name, quint32 crc, qint64 deflatedSize, qint64 size)
    {
        // Any size or offset past 2^32 - 2 is refused, so every value fits the 32-bit fields of a
        // zip without zip64.
        constexpr qint64 most = std::numeric_limits<quint32>::max() - 1;
        if (size > most || deflatedSize > most || m_at > most)
            throw EditorError(QStringLiteral("a workbook's sheet holds at most 4 GiB of cells"));
        // The offset recorded is the current position, where this local header starts.
        m_members.push_back({name, crc, quint32(deflatedSize), quint32(size), quint32(m_at)});
        QByteArray header;
        put32(header, 0x04034b50);
        putCommon(header, m_members.back());
        put16(header, 0); // no extra field
        header += name;
        write(header);
    }

    void write(QByteArrayView bytes)
    {
        // Loops over partial writes and retries a write cut short by a signal. A write of nothing
        // is reported as EIO.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                failed(n < 0 ? errno : EIO);
            done += n;
        }
        m_at += bytes.size();
    }

    void finish()
    {
        // The central directory starts where the last member's data ended.
        const qint64 start = m_at;
        QByteArray directory;
        // One central entry for each member, in the order the members were written.
        for (const Member &member : m_members) {
            put32(directory, 0x02014b50);
            put16(directory, 20); // made by: the version it needs
            putCommon(directory, member);
            put16(directory, 0); // extra
            put16(directory, 0); // comment
            put16(directory, 0); // disk
            put16(directory, 0); // internal attributes
            put32(directory, 0); // external attributes
            put32(directory, member.offset);
            directory += member.name;
        }
        QByteArray end;
        // The end record: both disk numbers 0, the count of entries twice (this disk and the
        // total), then the directory's size and offset, and no comment.
        put32(end, 0x06054b50);
        put16(end, 0);
        put16(end, 0);
        put16(end, quint16(m_members.size()));
        put16(end, quint16(m_members.size()));
        put32(end, quint32(directory.size()));
        put32(end, quint32(start));
        put16(end, 0);
        write(directory + end);
        // The descriptor is set to -1 before the close, so the destructor never closes it a second
        // time.
        if (::close(std::exchange(m_fd, -1)) != 0)
            failed(errno);
    }

private:
    struct Member
    {
        QByteArray name;
        quint32 crc, deflatedSize, size, offset;
    };

    static void put16(QByteArray &out, quint16 value)
    {
        // Little-endian: 0x1234 is written as 0x34, then 0x12.
        out += char(value & 0xFF);
        out += char(value >> 8);
    }
    static void put32(QByteArray &out, quint32 value)
    {
        put16(out, quint16(value & 0xFFFF));
        put16(out, quint16(value >> 16));
    }
    // What the local and the central header share, from the version needed
    // to the length of the name.
    static void putCommon(QByteArray &out, const Member &member)
    {
        put16(out, 20);   // version needed: deflate
        put16(out, 0);    // flags
        put16(out, 8);    // deflated
        put16(out, 0);    // 00:00
        put16(out, 0x21); // 1980-01-01, as the library dates its members
        put32(out, member.crc);
        put32(out, member.deflatedSize);
        put32(out, member.size);
        put16(out, quint16(member.name.size()));
    }

    int m_fd;
    qint64 m_at = 0;
    std::vector<Member> m_members;
};

QByteArray memberBytes(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_file_t *file = nullptr;
    // The member is read whole and unpacked into memory; a read shorter than its stated size fails
    // as EIO.
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(file = zip_fopen_index(archive, index, 0)))
        failed(EIO);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (n != zip_int64_t(stat.size))
        failed(EIO);
    return bytes;
}

} // namespace

DeflatedPieces::DeflatedPieces() : m_file(QDir::tempPath() + QStringLiteral("/mgi-sheet-XXXXXX")), m_crc(crcOf({}))
{
    if (!m_file.open())
        failed(errno);
    // Between 1 and 4 workers, whatever the machine reports.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
    // One piece more than threads keeps every thread busy while the oldest
    // is written.
    m_mostPending = std::size_t(threads + 1);
    for (int i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { work(); });
}

DeflatedPieces::~DeflatedPieces()
{
    {
        // m_stopping is set under the lock, so a worker waiting on m_wake sees it. A worker
        // returns at once on stopping, even with jobs still queued.
        const std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void DeflatedPieces::work()
{
    for (;;) {
        std::packaged_task<Deflated()> job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The job runs outside the lock, so the other workers can take jobs meanwhile. Its result
        // goes to the future kept by append().
        job();
    }
}

void DeflatedPieces::append(QByteArray piece)
{
    // With threads + 1 pieces pending, the oldest is waited for and written first. That keeps the
    // pieces held in memory at that bound.
    if (m_pending.size() >= m_mostPending)
        writeOldest();
    std::packaged_task<Deflated()> job([piece = std::move(piece)]() mutable {
        // Each piece ends with a sync flush, so that it joins the next one in one stream. Its CRC
        // and size are kept for combining.
        Deflated done{deflated(piece, pieceLevel, End::Open), crcOf(piece), piece.size()};
        // What waits to be written is the deflated piece alone.
        piece = QByteArray();
        done.bytes.squeeze();
        return done;
    });
    // Futures are kept in the order of append(), so the pieces are written in that order whichever
    // thread ends first.
    m_pending.push_back(job.get_future());
    {
        const std::lock_guard lock(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DeflatedPieces::writeOldest()
{
    // get() waits for the piece, and throws again whatever its deflating threw.
    const Deflated piece = m_pending.front().get();
    m_pending.pop_front();
    errno = 0;
    if (m_file.write(piece.bytes) != piece.bytes.size())
        failed(errno);
    // crc32_combine gives the CRC of the bytes so far followed by this piece from the two CRCs and
    // the piece's length.
    m_crc = quint32(crc32_combine(m_crc, piece.crc, z_off_t(piece.size)));
    m_size += piece.size;
    m_deflated += piece.bytes.size();
}

void DeflatedPieces::finish()
{
    // Every pending piece is written before the flush, so crc(), size() and the file's bytes then
    // cover all the pieces.
    while (!m_pending.empty())
        writeOldest();
    errno = 0;
    if (!m_file.flush())
        failed(errno);
}

void writeJoinedZip(const QString &from, const QString &to, const JoinedMember &joined, DeflatedPieces &pieces)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(from).constData(), ZIP_RDONLY, &error);
    // libzip's error code is not used; any failure to open is reported as EIO.
    if (!archive)
        failed(EIO);
    try {
        ZipOut out(to);
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const QByteArray name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
            const QByteArray bytes = memberBytes(archive, zip_uint64_t(i));
            // Every member except the joined one is deflated again whole, under its own name and
            // in the source's order.
            if (name != joined.name) {
                const QByteArray data = deflated(bytes, memberLevel, End::Final);
                out.begin(name, crcOf(bytes), data.size(), bytes.size());
                out.write(data);
                continue;
            }
            // The pieces must all be written before their totals and their file are used.
            pieces.finish();
            const auto [head, tail] = joined.split(bytes);
            // The head ends with a sync flush like the pieces, and only the tail finishes the
            // stream. The three decode as one.
            const QByteArray headData = deflated(head, memberLevel, End::Open);
            const QByteArray tailData = deflated(tail, memberLevel, End::Final);
            // The CRC is combined in the order of the bytes: head, then pieces, then tail.
            quint32 crc = crcOf(head);
            crc = quint32(crc32_combine(crc, pieces.crc(), z_off_t(pieces.size())));
            crc = quint32(crc32_combine(crc, crcOf(tail), z_off_t(tail.size())));
            out.begin(name, crc, headData.size() + pieces.deflatedSize() + tailData.size(),
                      head.size() + pieces.size() + tail.size());
            out.write(headData);
            QFile &middle = pieces.file();
            // The pieces' file was just written, so it is read from its start.
            if (!middle.seek(0))
                failed(EIO);
            // Copied in chunks of at most 1 MiB. A read that ends before the deflated size is all
            // read fails as EIO.
            for (qint64 left = pieces.deflatedSize(); left > 0;) {
                const QByteArray chunk = middle.read(std::min<qint64>(left, 1 << 20));
                if (chunk.isEmpty())
                    failed(EIO);
                out.write(chunk);
                left -= chunk.size();
            }
            out.write(tailData);
        }
        out.finish();
    } catch (...) {
        // zip_discard closes the source archive without writing anything to it. ZipOut's
        // destructor closes the output when it has not been finished.
        zip_discard(archive);
        throw;
    }
    zip_discard(archive);
}
