#include "cli/Commands.h"

#include "cli/ItemJson.h"
#include "cli/ExitStatus.h"
#include "cli/Printing.h"
#include "cli/RecordFilesCommand.h"
#include "base/EditorError.h"
#include "io/WholeFile.h"
#include "session/RecordFiles.h"

namespace {

class ImportCommand : public Command
{
public:
    ImportCommand()
        : Command(QStringLiteral("import"), QStringLiteral("IN.json FILE"),
                  QStringLiteral("Writes the record of a JSON form (as `mgi export` writes it) as FILE.\n"
                                 "Starts from its \"bytes\" and stores the fields that differ from them.\n"
                                 "Any error writes nothing."))
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 2)
            return usageError(QStringLiteral("wants IN.json and FILE, not %1 arguments").arg(files.size()));
        const QString &in = files[0];
        const QString &file = files[1];
        ItemRecord record;
        try {
            record = recordFromJson(readWholeFile(in));
        } catch (const EditorError &error) {
            reportError(in, error.message());
            return exitTrouble;
        }
        try {
            writeItemFile(file, record);
        } catch (const EditorError &error) {
            reportFileFailure(file, error);
            return exitTrouble;
        }
        return exitSame;
    }
};

} // namespace

Command &importCommand()
{
    static ImportCommand command;
    return command;
}
