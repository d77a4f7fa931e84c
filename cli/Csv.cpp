#include "cli/Csv.h"

#include "cli/Output.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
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

// The separator of the header line: its first ',', ';' or tab outside quotes.
char separatorOf(const QByteArray &text, qsizetype from)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && isLineEnd(c))
            break;
        else if (!quoted && isSeparator(c))
            return c;
    }
    return ',';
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

// Line breaks from `from` up to `to`: CR LF, CR and LF count one each.
qint64 lineBreaksIn(const QByteArray &text, qsizetype from, qsizetype to)
{
    qint64 breaks = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char c = text.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text.at(i + 1) != '\n')))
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

CsvSyntaxError::CsvSyntaxError(qint64 line, const QString &reason)
    : EditorError(QStringLiteral("line %1: %2").arg(line).arg(reason))
    , m_line(line)
    , m_reason(reason)
{
}

CsvReader::CsvReader(QByteArray text)
    : m_text(std::move(text))
{
    if (m_text.startsWith(byteOrderMark))
        m_at = byteOrderMark.size();
    m_separator = separatorOf(m_text, m_at);
}

bool CsvReader::readRow(CsvRow &row)
{
    const qsizetype size = m_text.size();
    const char *bytes = m_text.constData();
    qsizetype end = m_at;
    while (end < size && isLineEnd(bytes[end]))
        ++end;
    if (end == size)
        return false;

    row.line = m_line;
    row.cells.clear();
    QByteArray cellBytes;
    for (;;) {
        const qsizetype cellStart = m_at;
        const qint64 cellLine = m_line;
        const bool quoted = m_at < size && bytes[m_at] == '"';
        if (quoted) {
            cellBytes.clear();
            ++m_at;
            for (;;) {
                const qsizetype quote = m_text.indexOf('"', m_at);
                if (quote < 0)
                    throw CsvSyntaxError(cellLine, QStringLiteral("a quoted cell is not closed"));
                m_line += lineBreaksIn(m_text, m_at, quote);
                cellBytes.append(bytes + m_at, quote - m_at);
                m_at = quote + 1;
                if (m_at < size && bytes[m_at] == '"') {
                    cellBytes.append('"');
                    ++m_at;
                    continue;
                }
                break;
            }
            if (m_at < size && bytes[m_at] != m_separator && !isLineEnd(bytes[m_at]))
                throw CsvSyntaxError(m_line, QStringLiteral("a quoted cell goes on after its closing quote"));
        } else {
            while (m_at < size && bytes[m_at] != m_separator && !isLineEnd(bytes[m_at])) {
                if (bytes[m_at] == '"')
                    throw CsvSyntaxError(m_line,
                                         QStringLiteral("a double quote in a cell that does not begin with one"));
                ++m_at;
            }
        }
        // The quotes are ASCII, so the cell's bytes as they stand in the
        // text tell whether it is UTF-8, and where it is not.
        const qsizetype invalid = firstInvalidUtf8(bytes + cellStart, m_at - cellStart);
        if (invalid >= 0)
            throw CsvSyntaxError(cellLine + lineBreaksIn(m_text, cellStart, cellStart + invalid),
                                 QStringLiteral("the text is not UTF-8"));
        const QString cell = quoted ? fromUtf8(cellBytes.constData(), cellBytes.size())
                                     : fromUtf8(bytes + cellStart, m_at - cellStart);
        row.cells.append(cell);

        if (m_at == size)
            return true;
        const char next = bytes[m_at++];
        if (next == m_separator)
            continue;
        if (next == '\r' && m_at < size && bytes[m_at] == '\n')
            ++m_at;
        ++m_line;
        return true;
    }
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
    : m_out(out)
    , m_cells(cells)
    , m_separator(separator)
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
