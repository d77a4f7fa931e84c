// Any bytes as the CSV file of `mgi apply`. Either the reader refuses them
// with a message that names a line of the text, or it gives rows that the
// writer writes, comma- or tab-separated, and the reader reads back to the
// same cells, also behind a byte-order mark. Cells are shown with their
// control characters escaped, so that a finding prints whole.

#include "cli/Csv.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>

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
    if (!rows.empty() && rows.front().cells.size() > 1 && CsvReader(text).separator() != separator)
        fuzzFailure("what the writer wrote reads back with another separator");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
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
        rows.empty() || rows.front().cells.size() > 1 ||
        std::all_of(rows.begin(), rows.end(), [](const CsvRow &row) { return row.cells.size() == 1; });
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
