#include "base/EditorError.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/ItemJson.h"
#include "cli/Printing.h"
#include "cli/RecordFilesCommand.h"
#include "io/WholeFile.h"
#include "session/RecordFiles.h"

#include <QFile>

namespace {

// A record's JSON form is a few KiB; more than this, even of blanks, is no
// such form, and a file or pipe without end is refused at once.
constexpr qsizetype jsonLimit = qsizetype(4) << 20;

// The text of the JSON file, up to its first zero byte as every text.
QByteArray readJson(const QString &in)
{
    QByteArray json = readFileUpTo(QFile::encodeName(in), jsonLimit + 1, LastLink::Followed);
    if (const qsizetype zero = json.indexOf('\0'); zero >= 0)
        json.truncate(zero);
    else if (json.size() > jsonLimit)
        throw EditorError(
            QStringLiteral("longer than %1 MiB, more than the JSON form of a record holds").arg(jsonLimit >> 20));
    return json;
}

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
            record = recordFromJson(readJson(in));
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
