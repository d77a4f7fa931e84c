// Any bytes as the workbook of `mgi apply`, or a workbook built around
// fuzzed XML: its sheet's rows, its shared strings, and in place of its
// workbook part and that part's relationships, members stored or deflated.
// Either the reader refuses it with a message (naming a row of the sheet
// where it names one), or it gives rows in the order of their numbers,
// every one within a sheet's rows and columns and a cell's length, none
// shorter than the header. Its bounds are the harness's own, so that an
// input of a megabyte that made the reader hold what it unpacks would pass
// the run's -malloc_limit_mb; the rows are checked as they come, not kept.

#include "cli/XlsxReader.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/ZipFile.h"

namespace {

QByteArray built(FuzzInput &input, uint8_t form)
{
    const QList<QByteArray> pieces = input.rest().split('\0');
    const auto piece = [&](int i) { return i < pieces.size() ? pieces[i] : QByteArray(); };
    QList<ZipEntry> members = workbookMembers(piece(0), pieces.size() > 1 ? piece(1) : QByteArray());
    if (pieces.size() > 2)
        members[2].bytes = piece(2);
    if (pieces.size() > 3)
        members[3].bytes = piece(3);
    for (ZipEntry &member : members)
        member.deflated = (form & 2) != 0;
    return zipOf(members);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t form = input.byte();
    const QByteArray workbook = (form & 1) ? built(input, form) : input.rest();

    WorkbookLimits limits;
    limits.unpackedBytes = 64 << 20;
    qint64 line = 0;
    qsizetype headerCells = -1;
    try {
        XlsxReader reader(workbook, limits);
        CsvRow row;
        while (reader.readRow(row)) {
            if (row.line <= line || row.line > 1048576)
                fuzzFailure("rows out of order or past a sheet's last", QString::number(row.line));
            if (row.cells.isEmpty() || row.cells.size() > 16384)
                fuzzFailure("a row of no cells, or of more than a sheet's columns", QString::number(row.line));
            if (headerCells < 0)
                headerCells = row.cells.size();
            if (row.cells.size() < headerCells)
                fuzzFailure("a row shorter than the header", QString::number(row.line));
            for (const QString &cell : row.cells)
                if (cell.size() > limits.cellChars)
                    fuzzFailure("a cell longer than a cell may be", QString::number(row.line));
            line = row.line;
        }
    } catch (const CsvSyntaxError &error) {
        if (error.line() < 1 || error.line() > 1048576)
            fuzzFailure("a refusal names a row no sheet has", error.message());
        if (error.reason().isEmpty())
            fuzzFailure("a refusal without a reason");
    } catch (const EditorError &error) {
        if (error.message().isEmpty())
            fuzzFailure("a refusal without a message");
    }
    return 0;
}
