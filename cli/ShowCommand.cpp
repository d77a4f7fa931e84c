/*
 * Registers the show command, which prints each record of the files it is given, either as text or
 * with --json as one JSON line per record. run() reads the names once, before any record, and
 * hands them to every record. forEachRecord() then calls a lambda for each record with its index
 * and file. Each lambda returns exitSame.
 */
#include "cli/Commands.h"
#include "cli/Escaping.h"
#include "cli/ExitStatus.h"
#include "cli/NameSource.h"
#include "cli/Printing.h"
#include "cli/RecordFilesCommand.h"
#include "cli/RecordText.h"
#include "cli/ShownJson.h"
#include "cli/ShownRecord.h"

namespace {

const QCommandLineOption jsonOption(QStringLiteral("json"),
                                    QStringLiteral("Prints one JSON object a file, one a line."));

class ShowCommand : public RecordFilesCommand
{
public:
    ShowCommand()
        : RecordFilesCommand(QStringLiteral("show"), QStringLiteral("FILE... [--json] [--names DATA.TXT]"),
                             QStringLiteral("Shows every field as the editor's window shows it after a Load.\n"
                                            "Coded lists show their code and the name of the line that has it."),
                             {jsonOption, namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList files = parser.positionalArguments();
        if (files.isEmpty())
            return usageError(QStringLiteral("no file given"));
        const auto names = readNames(parser);
        // The text and the JSON are read by scripts and by git's textconv:
        // their form is kept stable.
        if (parser.isSet(jsonOption)) {
            ShownJsonWriter writer(names.get());
            // One buffer serves every JSON line. It is emptied before each record and filled again
            // by appendLine().
            QByteArray line;
            return forEachRecord(
                files,
                [&](qsizetype, const QString &file, const ItemRecord &record) {
                    line.truncate(0);
                    writer.appendLine(line, file, record);
                    printOut(line);
                    return int(exitSame);
                },
                Reading::Ahead);
        }
        return forEachRecord(
            files,
            [&](qsizetype i, const QString &file, const ItemRecord &record) {
                // Only when there are several files is each record headed by its file name, with
                // controls removed, and a colon. A blank line comes before every heading but the
                // first: for files a and b the output is "a:\n…" and then "\nb:\n…".
                if (files.size() > 1)
                    printOut((i == 0 ? QString() : QStringLiteral("\n")) + withoutControls(file)
                             + QStringLiteral(":\n"));
                printOut(recordText(showRecord(record, names.get())));
                return int(exitSame);
            },
            Reading::Ahead);
    }
};

} // namespace

Command &showCommand()
{
    // A function-local static, made on the first call, so every caller gets the same command.
    static ShowCommand command;
    return command;
}
