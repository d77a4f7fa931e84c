#include "cli/Commands.h"

#include "cli/ItemJson.h"
#include "cli/NameSource.h"
#include "cli/Output.h"
#include "cli/RecordFilesCommand.h"
#include "cli/RecordText.h"
#include "cli/ShownRecord.h"

namespace {

const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Prints one JSON object a file, one a line."));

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
        const bool json = parser.isSet(jsonOption);
        return forEachRecord(files, [&](qsizetype i, const QString &file, const ItemRecord &record) {
            const ShownRecord shown = showRecord(record, names.get());
            // The text and the JSON are read by scripts and by git's
            // textconv: their form is kept stable.
            if (json) {
                QJsonObject object{{"file", file}, {"fields", shown.fields}, {"codes", shown.codes}};
                printOut(jsonLine(object));
            } else {
                if (files.size() > 1)
                    printOut((i == 0 ? QString() : QStringLiteral("\n")) + withoutControls(file)
                             + QStringLiteral(":\n"));
                printOut(recordText(shown));
            }
            return int(exitSame);
        });
    }
};

} // namespace

Command &showCommand()
{
    static ShowCommand command;
    return command;
}
