#include "cli/Commands.h"

#include "cli/ItemJson.h"
#include "cli/NameSource.h"
#include "cli/Output.h"
#include "record/EditorError.h"
#include "record/ItemFile.h"

#include <QJsonDocument>

namespace {

const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                      QStringLiteral("Writes the JSON to this file, not to the output."),
                                      QStringLiteral("OUT.json"));

class ExportCommand : public Command
{
public:
    ExportCommand()
        : Command(QStringLiteral("export"), QStringLiteral("FILE [-o OUT.json] [--names DATA.TXT]"),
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
        const QString &file = files.constFirst();
        ItemSession session;
        const bool withNames = readNames(session, parser);
        QByteArray json;
        try {
            session.readItem(file);
            json = QJsonDocument(itemJson(session.itemData(), showRecord(session, withNames)))
                       .toJson(QJsonDocument::Indented);
        } catch (const EditorError &error) {
            reportError(file, error.message());
            return exitTrouble;
        }
        const QString out = parser.value(outputOption);
        if (out.isEmpty() || out == u"-") {
            printOut(json);
            return exitSame;
        }
        try {
            writeWholeFile(out, json);
        } catch (const EditorError &error) {
            reportError(out, error.message());
            return exitTrouble;
        }
        return exitSame;
    }
};

} // namespace

Command &exportCommand()
{
    static ExportCommand command;
    return command;
}
