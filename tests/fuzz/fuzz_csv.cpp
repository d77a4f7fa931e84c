// Any bytes as the CSV file of `mgi apply`. Either the reader refuses them
// with a message that names a line of the text, or it gives rows that the
// writer writes, comma- or tab-separated, and the reader reads back to the
// same cells, also behind a byte-order mark. Read in pieces, the text gives
// what it gives whole. Cells are shown with their control characters
// escaped, so that a finding prints whole.
//
// The text is also read repeated, up to 4 MiB, without being held: the
// reader's memory must stay within its limits whatever the length, and
// tools/fuzz runs this target with a memory limit that any run over fails.

#include "cli/Csv.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>
#include <memory>

namespace {

QString escaped(const QString &cell)
{
    QString shown;
    for (const QChar c : cell)
        shown += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0')) : QString(c);
    return shown;
}

QString cellsText(const std::vector<CsvRow> &rows)
{
    QStringList shown;
    for (const CsvRow &row : rows) {
        QStringList cells;
        for (const QString &cell : row.cells)
            cells << escaped(cell);
        shown << QString::number(row.line) + ": " + cells.join(u'|');
    }
    return shown.join(u'\n');
}

void readsBackAs(const QByteArray &text, char separator, const std::vector<CsvRow> &rows)
{
    std::vector<CsvRow> again;
    try {
        again = readCsv(text);
    } catch (const EditorError &error) {
        fuzzFailure("what the writer wrote is refused", error.message());
    }
    if (again.size() != rows.size())
        fuzzFailure("what the writer wrote reads back as another number of rows", cellsText(again));
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (again[i].cells != rows[i].cells)
            fuzzFailure("what the writer wrote reads back as other cells", cellsText(again));
    if (!rows.empty() && rows.front().cells.size() > 1) {
        CsvReader reader(text);
        CsvRow header;
        reader.readRow(header);
        if (reader.separator() != separator)
            fuzzFailure("what the writer wrote reads back with another separator");
    }
}

// The text given `times` times over, a piece at a time of `pieceSize`
// bytes at most.
class RepeatedInput : public CsvInput
{
public:
    RepeatedInput(QByteArray text, qint64 times, qsizetype pieceSize)
        : m_text(std::move(text)),
          m_times(times),
          m_pieceSize(std::max<qsizetype>(1, pieceSize))
    {
    }
    bool next(QByteArray &piece) override
    {
        if (m_text.isEmpty() || m_times == 0)
            return false;
        piece = m_text.mid(m_at, m_pieceSize);
        m_at += piece.size();
        if (m_at == m_text.size()) {
            m_at = 0;
            --m_times;
        }
        return true;
    }

private:
    QByteArray m_text;
    qint64 m_times;
    qsizetype m_pieceSize;
    qsizetype m_at = 0;
};

// What the reader gives, or the message it refuses with.
QString outcome(CsvReader &reader, std::vector<CsvRow> *rows)
{
    try {
        CsvRow row;
        while (reader.readRow(row))
            if (rows)
                rows->push_back(row);
    } catch (const EditorError &error) {
        return error.message();
    }
    return QString();
}

void readsInPiecesAsWhole(const QByteArray &text, qsizetype pieceSize)
{
    CsvReader whole(text);
    std::vector<CsvRow> wholeRows;
    const QString wholeOutcome = outcome(whole, &wholeRows);
    CsvReader inPieces(std::make_unique<RepeatedInput>(text, 1, pieceSize));
    std::vector<CsvRow> pieceRows;
    const QString piecesOutcome = outcome(inPieces, &pieceRows);
    if (piecesOutcome != wholeOutcome)
        fuzzFailure("read in pieces, the text is refused otherwise", wholeOutcome + " / " + piecesOutcome);
    if (cellsText(pieceRows) != cellsText(wholeRows))
        fuzzFailure("read in pieces, the text gives other rows", cellsText(pieceRows));
}

// Rows are dropped as they come, as apply drops them: only the reader holds
// anything, and what it holds must not grow with the text.
void readsRepeated(const QByteArray &text, qint64 length, qsizetype pieceSize)
{
    const qint64 times = std::max<qint64>(1, length / std::max<qsizetype>(1, text.size()));
    CsvReader reader(std::make_unique<RepeatedInput>(text, times, pieceSize));
    CsvRow row;
    try {
        if (reader.readRow(row))
            reader.limitRowsToHeader();
        while (reader.readRow(row)) {
        }
    } catch (const EditorError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    // Pieces of 1 to 16 bytes, picked by the text's last byte, and a length
    // of 1 KiB to 4 MiB by its first: long ones are slow to read.
    const qsizetype pieceSize = size > 0 ? 1 + data[size - 1] % 16 : 1;
    readsInPiecesAsWhole(text, pieceSize);
    readsRepeated(text, size > 0 ? qint64(1024) << (data[0] % 13) : 0, pieceSize * 256);
    std::vector<CsvRow> rows;
    try {
        rows = readCsv(text);
    } catch (const CsvSyntaxError &error) {
        const qint64 lines = text.count('\n') + text.count('\r') + 1;
        if (error.line() < 1 || error.line() > lines)
            fuzzFailure("a refusal names a line the text does not have", error.message());
        if (error.reason().isEmpty())
            fuzzFailure("a refusal without a reason");
        return 0;
    } catch (const EditorError &error) {
        fuzzFailure("a refusal that names no line", error.message());
    }

    qint64 line = 0;
    for (const CsvRow &row : rows) {
        if (row.line <= line)
            fuzzFailure("rows do not begin on lines that follow each other", cellsText(rows));
        if (row.cells.isEmpty())
            fuzzFailure("a row of no cells");
        line = row.line;
    }

    // A header of one cell shows no separator, which then reads as ',': rows
    // of more cells under it come back as written only with commas.
    const bool separatorShows =
        rows.empty() || rows.front().cells.size() > 1
        || std::all_of(rows.begin(), rows.end(), [](const CsvRow &row) { return row.cells.size() == 1; });
    for (const char separator : {',', '\t'}) {
        if (separator == '\t' && !separatorShows)
            continue;
        QByteArray written;
        for (const CsvRow &row : rows)
            appendCsvRow(written, row.cells, separator);
        readsBackAs(written, separator, rows);
        readsBackAs("\xEF\xBB\xBF" + written, separator, rows);
    }
    return 0;
}
