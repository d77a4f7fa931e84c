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
#include "tests/fuzz/WorkbookRowsCheck.h"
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

    checkWorkbookRows<XlsxReader>(workbook);
    return 0;
}
