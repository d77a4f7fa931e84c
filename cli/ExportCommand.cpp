/*
 * Runs `mgi export`: takes exactly one record file and builds itemJson's object for it (fields,
 * codes and bytes, with names looked up through --names when given) as indented JSON. writeOutput
 * gets the -o path, which is empty when the option is absent.
 */
#include "base/EditorError.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/ItemJson.h"
#include "cli/NameSource.h"
#include "cli/OutputTarget.h"
#include "cli/RecordFilesCommand.h"
#include "cli/ShownRecord.h"

#include <QJsonDocument>

namespace {

const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                      QStringLiteral("Writes the JSON to this file, not to the output."),
                                      QStringLiteral("OUT.json"));

class ExportCommand : public RecordFilesCommand
{
public:
    ExportCommand()
        : RecordFilesCommand(QStringLiteral("export"), QStringLiteral("FILE [-o OUT.json] [--names DATA.TXT]"),
                             QStringLiteral("Writes one record as JSON: its fields, its codes and all 400 bytes.\n"
                                            "`mgi import` of that JSON gives back every byte."),
                             {outputOption, namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 1)
            return usageError(QStringLiteral("wants one file, not %1").arg(files.size()));
        const auto names = readNames(parser);
        QByteArray json;
        const int status = forEachRecord(files, [&](qsizetype, const QString &, const ItemRecord &record) {
            // The JSON is produced inside the callback, while the record and its names are at
            // hand.
            json = QJsonDocument(itemJson(record, showRecord(record, names.get()))).toJson(QJsonDocument::Indented);
            return int(exitSame);
        });
        // Any status but exitSame returns before anything is written.
        if (status != exitSame)
            return status;
        return writeOutput(parser.value(outputOption), json);
    }
};

} // namespace

Command &exportCommand()
{
    static ExportCommand command;
    return command;
}
