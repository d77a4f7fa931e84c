#include "cli/Commands.h"

#include "cli/Csv.h"
#include "cli/NameSource.h"
#include "cli/Output.h"
#include "cli/RecordFilesCommand.h"
#include "cli/TableCells.h"

namespace {

const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                      QStringLiteral("Writes the table to this file, not to the output."),
                                      QStringLiteral("OUT.csv"));
const QCommandLineOption tsvOption(QStringLiteral("tsv"), QStringLiteral("Separates the cells by tabs, not commas."));

class TableCommand : public RecordFilesCommand
{
public:
    TableCommand()
        : RecordFilesCommand(QStringLiteral("table"), QStringLiteral("FILE... [-o OUT.csv] [--tsv] [--names DATA.TXT]"),
                             QStringLiteral("Writes the records as one CSV table, a row a file: the file, every field\n"
                                            "as `mgi show` shows it, and all 400 bytes. `mgi apply` reads it back."),
                             {outputOption, tsvOption, namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList files = parser.positionalArguments();
        if (files.isEmpty())
            return usageError(QStringLiteral("no file given"));
        const auto names = readNames(parser);
        const char separator = parser.isSet(tsvOption) ? '\t' : ',';
        const QString out = parser.value(outputOption);
        const bool toOutput = out.isEmpty() || out == u"-";

        QByteArray table;
        appendCsvRow(table, QStringList{QStringLiteral("File")} + tableKeys() + QStringList{QStringLiteral("Bytes")},
                     separator);
        const auto fields = fieldsInWindowOrder();
        QStringList cells;
        const int status = forEachRecord(files, [&](qsizetype, const QString &file, const ItemRecord &record) {
            cells.clear();
            cells += file;
            for (const RecordField *field : fields)
                cells += tableCell(*field, record, names.get());
            appendCsvRow(table, cells, separator);
            // The 800 digits want no quotes: they go on as they are, not by
            // way of a QString and its encoding.
            table.chop(1);
            table += separator;
            table += fileBytesOf(record).toHex().toUpper();
            table += '\n';
            // The output is written as it grows, so a long table is not held twice.
            if (toOutput && table.size() > (1 << 16)) {
                printOut(table);
                table.clear();
            }
            return int(exitSame);
        });
        return std::max(status, writeOutput(out, table));
    }
};

} // namespace

Command &tableCommand()
{
    static TableCommand command;
    return command;
}
