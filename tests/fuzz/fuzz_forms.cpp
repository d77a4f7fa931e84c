// Any record and any file name through mgi's writers of a JSON line and a
// table row: each gives the bytes of the general form it stands for, what
// QJsonDocument writes of showRecord()'s objects and what appendCsvRow()
// writes of every csvTableCell(), with and without the default name list.

#include "cli/NameSource.h"
#include "cli/ShownJson.h"
#include "cli/TableCells.h"
#include "record/ItemRecord.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/GeneralForms.h"

namespace {

const Names &defaultNames()
{
    static const Names names{[] {
        LineList lines;
        lines.loadFromFile(QStringLiteral(MGIEDIT_DEFAULT_NAME_LIST));
        return lines;
    }()};
    return names;
}

void checkForms(const QString &file, const ItemRecord &record, const Names *names)
{
    QByteArray line;
    ShownJsonWriter(names).appendLine(line, file, record);
    if (line != generalJsonLine(file, record, names))
        fuzzFailure("a JSON line is not what QJsonDocument writes", QString::fromUtf8(line));
    for (const char separator : {',', '\t'}) {
        QByteArray row;
        TableRowWriter(names, separator).appendRow(row, file, record);
        if (row != generalTableRow(file, record, names, separator))
            fuzzFailure("a table row is not what its cells make", QString::fromUtf8(row));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const ItemRecord record = recordFromBytes(input.bytes(400));
    const QString file = input.text();
    checkForms(file, record, nullptr);
    checkForms(file, record, &defaultNames());
    return 0;
}
