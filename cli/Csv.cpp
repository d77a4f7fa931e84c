#include "cli/Csv.h"

#include "cli/Appending.h"
#include "io/EndingSignals.h"
#include "io/FileErrors.h"
#include "io/OpenWithoutWaiting.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");

constexpr bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

constexpr bool isSeparator(char c)
{
    return c == ',' || c == ';' || c == '\t';
}

// Where the first byte that does not begin a well-formed UTF-8 sequence is,
// or -1. Overlong forms, surrogates and values past U+10FFFF are refused too:
// they would not read back as the bytes they came from.
qsizetype firstInvalidUtf8(const char *bytes, qsizetype size)
{
    qsizetype i = 0;
    while (i < size) {
        const auto lead = uchar(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        for (int k = 1; k < length; ++k) {
            const auto next = uchar(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return i;
            value = value << 6 | (next & 0x3F);
        }
        if (length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF)))
            return i;
        if (length == 4 && (value < 0x10000 || value > 0x10FFFF))
            return i;
        i += length;
    }
    return -1;
}

// Line breaks in the bytes: CR LF, CR and LF count one each.
qint64 lineBreaksIn(QByteArrayView bytes)
{
    qint64 breaks = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++breaks;
    }
    return breaks;
}

// The bytes that call for quotes wherever they are in a cell.
constexpr char quotingBytes[] = {'"', '\n', '\r', ',', ';', '\t'};
static_assert([] {
    for (int i = 0; i < 256; ++i) {
        const char c = char(i);
        const bool listed = std::find(std::begin(quotingBytes), std::end(quotingBytes), c) != std::end(quotingBytes);
        if (listed != (c == '"' || isLineEnd(c) || isSeparator(c)))
            return false;
    }
    return true;
}());

// Whether the cell holds one of them. A long cell, such as a record's 800
// digits, is looked through sixteen bytes at a time where the processor can.
bool holdsQuotingByte(QByteArrayView utf8)
{
    const char *const data = utf8.data();
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i wanted[std::size(quotingBytes)];
    for (std::size_t k = 0; k < std::size(quotingBytes); ++k)
        wanted[k] = _mm_set1_epi8(quotingBytes[k]);
    for (; i + 16 <= utf8.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        __m128i found = _mm_setzero_si128();
        for (const __m128i &byte : wanted)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, byte));
        if (_mm_movemask_epi8(found) != 0)
            return true;
    }
#endif
    for (; i < utf8.size(); ++i)
        if (std::find(std::begin(quotingBytes), std::end(quotingBytes), data[i]) != std::end(quotingBytes))
            return true;
    return false;
}

bool needsQuotes(QByteArrayView utf8, qsizetype cellsInRow)
{
    if (utf8.isEmpty())
        return cellsInRow == 1;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    if (isBlank(utf8.front()) || isBlank(utf8.back()) || (utf8.front() == '\xEF' && utf8.startsWith(byteOrderMark)))
        return true;
    return holdsQuotingByte(utf8);
}

// QString::fromUtf8 drops a byte-order mark at the start; a cell keeps it.
QString fromUtf8(const char *bytes, qsizetype size)
{
    if (!QByteArrayView(bytes, size).startsWith(byteOrderMark))
        return QString::fromUtf8(bytes, size);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}

} // namespace

CsvSyntaxError::CsvSyntaxError(qint64 line, qint64 column, const QString &reason)
    : EditorError(column > 0 ? QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(reason)
                             : QStringLiteral("line %1: %2").arg(line).arg(reason)),
      m_line(line),
      m_column(column),
      m_reason(reason)
{
}

namespace {

constexpr qsizetype pieceSize = 64 * 1024;

// A text held whole, given as one piece.
class TextInput : public CsvInput
{
public:
    explicit TextInput(QByteArray text) : m_text(std::move(text)) {}
    bool next(QByteArray &piece) override
    {
        if (m_given)
            return false;
        m_given = true;
        piece = std::move(m_text);
        return true;
    }

private:
    QByteArray m_text;
    bool m_given = false;
};

class FileInput : public CsvInput
{
public:
    // The file open as `fd`, which it takes, after the bytes of it already
    // read (`start`).
    FileInput(int fd, QByteArray start, FileSystemCalls &calls, Interruption interruption)
        : m_calls(calls),
          m_fd(fd),
          m_start(std::move(start)),
          m_interruption(std::move(interruption))
    {
    }
    ~FileInput() override { m_calls.close(m_fd); }

    bool next(QByteArray &piece) override
    {
        if (m_interruption)
            m_interruption();
        if (!m_start.isEmpty()) {
            piece = std::move(m_start);
            m_start.clear();
            return true;
        }
        piece.resize(pieceSize);
        for (;;) {
            // A terminal or an idle pipe is waited on in short turns, so that
            // a signal ends a watched run at once.
            waitToRead(m_fd);
            const ssize_t n = m_calls.read(m_fd, piece.data(), size_t(piece.size()));
            if (n < 0 && errno == EINTR) {
                // A signal, while a pipe or a terminal had nothing to give.
                if (m_interruption)
                    m_interruption();
                continue;
            }
            if (n < 0)
                throw EditorError(fileErrorMessage(errno));
            piece.truncate(n);
            return n > 0;
        }
    }

private:
    FileSystemCalls &m_calls;
    int m_fd = -1;
    QByteArray m_start;
    Interruption m_interruption;
};

QString nulReason()
{
    return QStringLiteral("a NUL byte is no text");
}

// Where the first byte that is no text is, and why, or -1.
struct NoText
{
    qsizetype at = -1;
    QString reason;
};

NoText firstNoText(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {}; // and no pointer for memchr
    // A NUL ends a C string, and so the text many a program reads: it must
    // not pass unnoticed for the end of the table.
    if (const void *zero = std::memchr(bytes.data(), 0, size_t(bytes.size())))
        return {static_cast<const char *>(zero) - bytes.data(), nulReason()};
    if (const qsizetype invalid = firstInvalidUtf8(bytes.data(), bytes.size()); invalid >= 0)
        return {invalid, QStringLiteral("the text is not UTF-8")};
    return {};
}

} // namespace

QString cellExcerpt(QStringView cell)
{
    constexpr qsizetype shown = 24;
    if (cell.size() <= shown + 3)
        return cell.toString();
    // Not between the two halves of a character past U+FFFF.
    const qsizetype cut = cell[shown - 1].isHighSurrogate() ? shown - 1 : shown;
    return cell.first(cut).toString() + QStringLiteral("...");
}

namespace {

// The reason for a cell past the limit, with its start: what it has so far
// and what follows in the piece.
QString tooLong(QByteArrayView sofar, QByteArrayView rest)
{
    constexpr qsizetype enough = 128; // bytes: more than an excerpt shows
    QByteArray start = sofar.first(std::min(sofar.size(), enough)).toByteArray();
    start += rest.first(std::min(rest.size(), enough - start.size()));
    return QStringLiteral("a cell longer than %1 bytes: \"%2\"")
        .arg(CsvReader::longestCell)
        .arg(cellExcerpt(QString::fromUtf8(start)));
}

} // namespace

int openTableFile(const QString &path, FileSystemCalls &calls)
{
    const int fd = openForReading(QFile::encodeName(path).constData(), calls);
    if (fd < 0) {
        // The system says the same of a missing file and a missing folder.
        const int error = errno;
        const bool folderThere = QFileInfo(QFileInfo(path).absolutePath()).isDir();
        throw EditorError(fileErrorMessage(error, folderThere ? MissingEntry::File : MissingEntry::Folder));
    }
    return fd;
}

std::unique_ptr<CsvInput> csvFileInput(const QString &path, FileSystemCalls &calls)
{
    return std::make_unique<FileInput>(openTableFile(path, calls), QByteArray(), calls, Interruption());
}

std::unique_ptr<CsvInput> csvDescriptorInput(int fd, QByteArray start, FileSystemCalls &calls,
                                             Interruption interruption)
{
    return std::make_unique<FileInput>(fd, std::move(start), calls, std::move(interruption));
}

CsvReader::CsvReader(QByteArray text) : CsvReader(std::make_unique<TextInput>(std::move(text)))
{
}

CsvReader::CsvReader(std::unique_ptr<CsvInput> input) : m_input(std::move(input))
{
    for (const char c : {'"', '\n', '\r', ',', ';', '\t', '\0'})
        m_stops[uchar(c)] = true;
    skipByteOrderMark();
}

CsvReader::~CsvReader() = default;

bool CsvReader::refill()
{
    if (m_ended)
        return false;
    QByteArray piece;
    while (m_input->next(piece)) {
        if (piece.isEmpty())
            continue;
        m_piece = std::move(piece);
        m_at = 0;
        return true;
    }
    m_ended = true;
    return false;
}

bool CsvReader::more()
{
    return m_at < m_piece.size() || refill();
}

void CsvReader::skipByteOrderMark()
{
    // The mark may come in more than one piece.
    QByteArray start;
    QByteArray piece;
    while (start.size() < byteOrderMark.size() && m_input->next(piece)) {
        if (start.isEmpty())
            start = std::move(piece);
        else
            start += piece;
    }
    if (start.isEmpty())
        m_ended = true;
    m_piece = std::move(start);
    if (m_piece.startsWith(byteOrderMark))
        m_at = byteOrderMark.size();
}

void CsvReader::setSeparator(char separator)
{
    m_separator = separator;
    for (const char c : {',', ';', '\t'})
        m_stops[uchar(c)] = c == separator;
}

bool CsvReader::skipEmptyLines()
{
    while (more()) {
        const char c = m_piece[m_at];
        if (!isLineEnd(c))
            return true;
        ++m_at;
        if (c == '\r' && more() && m_piece[m_at] == '\n')
            ++m_at;
        ++m_line;
    }
    return false;
}

void CsvReader::readUnquoted(qsizetype column)
{
    m_cell.truncate(0);
    m_cellIn = m_at;
    for (;;) {
        const char *const bytes = m_piece.constData();
        const qsizetype size = m_piece.size();
        // No further than a cell may go: a cell as long as the file is
        // refused after its limit, not at its end.
        const qsizetype last = std::min(size, m_at + (longestCell - m_cell.size()) + 1);
        qsizetype i = m_at;
        while (i < last && !m_stops[uchar(bytes[i])])
            ++i;
        if (i - m_at + m_cell.size() > longestCell)
            throw CsvSyntaxError(m_line, column, tooLong(m_cell, QByteArrayView(bytes + m_at, i - m_at)));
        if (i < size) {
            if (bytes[i] == '"')
                throw CsvSyntaxError(m_line, column,
                                     QStringLiteral("a double quote in a cell that does not begin with one"));
            if (bytes[i] == '\0')
                throw CsvSyntaxError(m_line, column, nulReason());
            if (m_cellIn >= 0)
                m_cellSize = i - m_cellIn;
            else
                m_cell.append(bytes + m_at, i - m_at);
            m_at = i;
            return;
        }
        // The cell goes on in the next piece, if any: what it has so far is
        // kept apart from the piece that the next one replaces.
        m_cell.append(bytes + m_at, size - m_at);
        m_cellIn = -1;
        m_at = size;
        if (!refill())
            return;
    }
}

void CsvReader::readQuoted(qsizetype column)
{
    m_cell.truncate(0);
    m_cellIn = -1;
    const qint64 line = m_line;
    ++m_at;
    for (;;) {
        if (!more())
            throw CsvSyntaxError(line, column, QStringLiteral("a quoted cell is not closed"));
        const qsizetype quote = m_piece.indexOf('"', m_at);
        const qsizetype end = quote < 0 ? m_piece.size() : quote;
        if (end - m_at + m_cell.size() > longestCell)
            throw CsvSyntaxError(line, column, tooLong(m_cell, QByteArrayView(m_piece).sliced(m_at, end - m_at)));
        m_cell.append(m_piece.constData() + m_at, end - m_at);
        m_at = end;
        if (quote < 0)
            continue;
        ++m_at;
        if (more() && m_piece[m_at] == '"') {
            m_cell.append('"');
            ++m_at;
            continue;
        }
        break;
    }
    // Line breaks inside quotes are kept as they are, so the cell itself
    // tells how many lines it took.
    m_line += lineBreaksIn(m_cell);
    if (more()) {
        const char next = m_piece[m_at];
        if (!m_separator && isSeparator(next))
            setSeparator(next);
        if (next != m_separator && !isLineEnd(next))
            throw CsvSyntaxError(m_line, column, QStringLiteral("a quoted cell goes on after its closing quote"));
    }
}

bool CsvReader::readRow(CsvRow &row)
{
    if (!skipEmptyLines())
        return false;
    row.line = m_line;
    row.cells.clear();
    qsizetype rowBytes = 0;
    const bool toHeader = m_toHeader && m_headerCells >= 0;
    const qsizetype cellsAllowed = toHeader ? m_headerCells : mostCells;
    for (;;) {
        const qsizetype column = row.cells.size() + 1;
        if (column > cellsAllowed)
            throw CsvSyntaxError(m_line, column,
                                 toHeader ? QStringLiteral("more cells than the header's %1").arg(cellsAllowed)
                                          : QStringLiteral("more than %1 cells in a row").arg(cellsAllowed));
        const qint64 cellLine = m_line;
        const bool quoted = more() && m_piece[m_at] == '"';
        if (quoted)
            readQuoted(column);
        else
            readUnquoted(column);
        const QByteArrayView cell = !quoted && m_cellIn >= 0
                                        ? QByteArrayView(m_piece.constData() + m_cellIn, m_cellSize)
                                        : QByteArrayView(m_cell);
        rowBytes += cell.size();
        if (rowBytes > longestRow)
            throw CsvSyntaxError(cellLine, column, QStringLiteral("a row longer than %1 bytes").arg(longestRow));
        // The quotes are ASCII, so the cell's bytes tell whether it is
        // text, and where it is not.
        if (const NoText noText = firstNoText(cell); noText.at >= 0)
            throw CsvSyntaxError(cellLine + lineBreaksIn(cell.first(noText.at)), column, noText.reason);
        row.cells.append(fromUtf8(cell.data(), cell.size()));

        if (!more())
            break;
        const char next = m_piece[m_at++];
        if (!m_separator && isSeparator(next))
            setSeparator(next);
        if (next == m_separator)
            continue;
        if (next == '\r' && more() && m_piece[m_at] == '\n')
            ++m_at;
        ++m_line;
        break;
    }
    if (m_headerCells < 0) {
        m_headerCells = row.cells.size();
        if (!m_separator)
            setSeparator(',');
    }
    return true;
}

std::vector<CsvRow> readCsv(const QByteArray &text)
{
    CsvReader reader(text);
    std::vector<CsvRow> rows;
    CsvRow row;
    while (reader.readRow(row))
        rows.push_back(row);
    return rows;
}

CsvRowWriter::CsvRowWriter(QByteArray &out, qsizetype cells, char separator)
    : m_out(out),
      m_cells(cells),
      m_separator(separator)
{
}

void CsvRowWriter::startCell()
{
    if (m_written++ > 0)
        m_out.append(m_separator);
}

void CsvRowWriter::append(QStringView cell)
{
    m_encoded.resize(m_encoder.requiredSpace(cell.size()));
    m_encoded.truncate(m_encoder.appendToBuffer(m_encoded.data(), cell) - m_encoded.constData());
    appendUtf8(m_encoded);
}

void CsvRowWriter::appendUtf8(QByteArrayView cell)
{
    startCell();
    if (!needsQuotes(cell, m_cells)) {
        appendBytes(m_out, cell);
        return;
    }
    // In quotes, each double quote twice: the runs between them go on in one piece.
    m_out.append('"');
    for (qsizetype from = 0; from < cell.size();) {
        const qsizetype quote = cell.indexOf('"', from);
        const qsizetype end = quote < 0 ? cell.size() : quote + 1;
        appendBytes(m_out, cell.sliced(from, end - from));
        if (quote >= 0)
            m_out.append('"');
        from = end;
    }
    m_out.append('"');
}

void CsvRowWriter::appendNumber(qint64 number)
{
    // Digits and a minus sign never want quotes.
    startCell();
    appendDecimal(m_out, number);
}

void CsvRowWriter::end()
{
    // A row of no cells would be an empty line, which is no row.
    if (m_cells == 0)
        m_out.append("\"\"");
    m_out.append('\n');
}

void appendCsvRow(QByteArray &out, const QStringList &cells, char separator)
{
    CsvRowWriter row(out, cells.size(), separator);
    for (const QString &cell : cells)
        row.append(cell);
    row.end();
}
