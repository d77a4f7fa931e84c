#include "cli/Commands.h"

#include "cli/FieldKeys.h"
#include "cli/Output.h"

namespace {

class FieldsCommand : public Command
{
public:
    FieldsCommand()
        : Command(QStringLiteral("fields"), QString(),
                  QStringLiteral("Lists every key with its byte offset, width, kind and the values it takes."))
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        if (!parser.positionalArguments().isEmpty())
            return usageError(QStringLiteral("takes no arguments"));
        // A table for people; its columns are kept stable for scripts too.
        QString text = QStringLiteral("%1  %2  %3  %4  %5\n")
                           .arg(QStringLiteral("key"), -12).arg(QStringLiteral("offset"), 6)
                           .arg(QStringLiteral("width"), 5).arg(QStringLiteral("kind"), -13)
                           .arg(QStringLiteral("values"));
        for (const FieldKey &key : fieldKeys())
            text += QStringLiteral("%1  %2  %3  %4  %5\n")
                        .arg(key.name, -12).arg(key.offset(), 6).arg(key.width(), 5)
                        .arg(key.kindName(), -13).arg(key.valuesTaken());
        printOut(text);
        return exitSame;
    }
};

} // namespace

Command &fieldsCommand()
{
    static FieldsCommand command;
    return command;
}
