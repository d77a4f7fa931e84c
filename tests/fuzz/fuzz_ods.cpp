// Any bytes as the .ods spreadsheet of `mgi apply`, or one built around
// fuzzed XML: the rows of its sheet named Table, and other sheets before it,
// stored or deflated. Either the reader refuses it with a message (naming a
// row of the sheet where it names one), or it gives rows in the order of
// their numbers, every one within a sheet's rows and columns and a cell's
// length, none shorter than the header. Its bounds are the harness's own, so
// that an input of a megabyte that made the reader hold what it unpacks
// would pass the run's -malloc_limit_mb; the rows are checked as they come,
// not kept.

#include "cli/OdsReader.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/WorkbookRowsCheck.h"
#include "tests/support/ZipFile.h"

namespace {

QByteArray built(FuzzInput &input, uint8_t form)
{
    const QList<QByteArray> pieces = input.rest().split('\0');
    const QByteArray rows = pieces.value(0);
    const QByteArray before = pieces.size() > 1 ? pieces[1] : QByteArray();
    QByteArray file = odsOf(before + odsTable(rows));
    if ((form & 2) == 0)
        return file;
    // The content stored, not deflated, so that the fuzzer's bytes are the
    // XML the reader sees.
    return zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                  {"content.xml", before + odsTable(rows), false}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t form = input.byte();
    const QByteArray file = (form & 1) ? built(input, form) : input.rest();

    checkWorkbookRows<OdsReader>(file);
    return 0;
}
