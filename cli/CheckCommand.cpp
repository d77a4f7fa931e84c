/*
 * Implements the check command, which reads a name list, records or both and prints one line per
 * finding without changing anything. run() checks the --names file first, then walks the record
 * files and checks each against the shown lines of the name list that readNames gives, if any. The
 * statuses of the parts are joined with std::max, so the worst one wins: as the usage text numbers
 * them, trouble outranks a finding, which outranks nothing found.
 */
#include "base/EditorError.h"
#include "cli/Commands.h"
#include "cli/Escaping.h"
#include "cli/ExitStatus.h"
#include "cli/NameSource.h"
#include "cli/Printing.h"
#include "cli/RecordFilesCommand.h"
#include "lists/NameListCheck.h"
#include "lists/RecordCheck.h"

namespace {

class CheckCommand : public RecordFilesCommand
{
public:
    CheckCommand()
        : RecordFilesCommand(
            QStringLiteral("check"), QStringLiteral("[FILE|DIR...] [-r] [--names DATA.TXT]"),
            QStringLiteral("Reports what records hold that the game or the window will not take as meant,\n"
                           "and with --names what the name list holds that Load and Save will not read\n"
                           "as meant. Changes nothing. Exit status: 0 nothing found, 1 found, 2 trouble.\n"
                           "A folder gives its .mgi files, sorted by name (-r: its sub-folders' too)."),
            {recursiveOption(), namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList arguments = parser.positionalArguments();
        const bool checkNames = parser.isSet(namesOption());
        // Neither records nor --names leaves nothing to check, so it is a usage error.
        if (arguments.isEmpty() && !checkNames)
            return usageError(QStringLiteral("wants records, --names DATA.TXT or both"));

        int status = exitSame;
        // A name list that cannot be loaded yields trouble here, yet any records given are still
        // checked after it.
        if (checkNames)
            status = checkNameListFile(parser.value(namesOption()));
        if (arguments.isEmpty())
            return status;
        const QStringList files = recordFilesOf(arguments, parser.isSet(recursiveOption()), status);

        // Codes are looked up in the list a Load would fill them from.
        const auto names = readNames(parser);
        // Without a name list, checkRecord gets a null pointer and no lines to look codes up in.
        const ShownLines *lines = names ? &names->shown : nullptr;
        return std::max(status, forEachRecord(
                                    files,
                                    [&](qsizetype, const QString &file, const ItemRecord &record) {
                                        const auto findings = checkRecord(record, lines);
                                        // All findings of one record are gathered into one text
                                        // and printed with a single call.
                                        QString text;
                                        for (const RecordFinding &finding : findings)
                                            text +=
                                                QStringLiteral("%1: %2: %3\n")
                                                    .arg(withoutControls(file), finding.field->name(), finding.message);
                                        printOut(text);
                                        return int(findings.empty() ? exitSame : exitDifferent);
                                    },
                                    Reading::Ahead));
    }

private:
    static int checkNameListFile(const QString &fileName)
    {
        LineList lines;
        try {
            lines.loadFromFile(fileName, nameListLimit);
        } catch (const EditorError &error) {
            reportError(fileName, error.message());
            return exitTrouble;
        }
        const auto findings = checkNameList(lines);
        QString text;
        for (const NameListFinding &finding : findings) {
            const QString where = finding.line > 0 ? QStringLiteral("%1:%2").arg(fileName).arg(finding.line) : fileName;
            text += withoutControls(where) + QStringLiteral(": ") + finding.message + u'\n';
        }
        printOut(text);
        return findings.empty() ? exitSame : exitDifferent;
    }
};

} // namespace

Command &checkCommand()
{
    static CheckCommand command;
    return command;
}
