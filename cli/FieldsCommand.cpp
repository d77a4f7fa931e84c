/*
 * Runs `mgi fields`: refuses any argument, then prints a header and one row for each field in
 * fieldsInWindowOrder, with its name, byte offset, width, kind and the values it takes, described
 * through FieldText.
 */
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/FieldText.h"
#include "cli/Printing.h"
#include "lists/CodedLists.h"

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
                           .arg(QStringLiteral("key"), -12)
                           .arg(QStringLiteral("offset"), 6)
                           .arg(QStringLiteral("width"), 5)
                           .arg(QStringLiteral("kind"), -13)
                           .arg(QStringLiteral("values"));
        for (const RecordField *key : fieldsInWindowOrder())
            text += QStringLiteral("%1  %2  %3  %4  %5\n")
                        .arg(key->name(), -12)
                        .arg(key->offset, 6)
                        .arg(key->width(), 5)
                        .arg(kindText(*key), -13)
                        .arg(valuesTaken(*key));
        printOut(text);
        // Listing the fields cannot differ or fail here, so the status is always 0.
        return exitSame;
    }
};

} // namespace

Command &fieldsCommand()
{
    static FieldsCommand command;
    return command;
}
