/*
 * Runs `mgi diff`: reads exactly two record files through forEachRecord, keeps each record with
 * its shown form (names looked up when --names gives a list) and compares them with diffRecords.
 * The result is printed as one JSON line, with the file names added as "a" and "b", or as text,
 * and the exit status tells same from different.
 */
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/JsonLine.h"
#include "cli/NameSource.h"
#include "cli/Printing.h"
#include "cli/RecordDiff.h"
#include "cli/RecordFilesCommand.h"

namespace {

const QCommandLineOption jsonOption(QStringLiteral("json"),
                                    QStringLiteral("Prints the differences as one JSON object."));

class DiffCommand : public RecordFilesCommand
{
public:
    DiffCommand()
        : RecordFilesCommand(
            QStringLiteral("diff"), QStringLiteral("A B [--json] [--names DATA.TXT]"),
            QStringLiteral("Compares two records: the fields that differ, then the other bytes that differ.\n"
                           "Exit status as diff(1): 0 the same, 1 different, 2 trouble."),
            {jsonOption, namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 2)
            return usageError(QStringLiteral("wants two files, not %1").arg(files.size()));
        const auto names = readNames(parser);
        // Slot i holds the record of the i-th argument, as forEachRecord numbers them.
        ItemRecord records[2];
        ShownRecord shown[2];
        const int status = forEachRecord(files, [&](qsizetype i, const QString &, const ItemRecord &record) {
            records[i] = record;
            shown[i] = showRecord(record, names.get());
            // Every record read counts as the same, so exitTrouble can only come from
            // forEachRecord itself.
            return int(exitSame);
        });
        if (status == exitTrouble)
            return status;
        const RecordDiff diff = diffRecords(records[0], shown[0], records[1], shown[1]);
        // Scripts read this output and the exit status: keep both stable.
        if (parser.isSet(jsonOption)) {
            QJsonObject object = diffJson(diff, shown[0], shown[1]);
            object.insert("a", files[0]);
            object.insert("b", files[1]);
            printOut(jsonLine(object));
        } else {
            printOut(diffText(diff, shown[0], shown[1]));
        }
        // An empty diff gives 0 and any difference gives 1, as diff(1) does.
        return diff.isEmpty() ? exitSame : exitDifferent;
    }
};

} // namespace

Command &diffCommand()
{
    // Built on the first call and handed out by reference after that.
    static DiffCommand command;
    return command;
}
