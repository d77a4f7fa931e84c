/*
 * Implements the set command. It sorts its arguments into files and KEY=VALUE assignments and
 * checks every value into a FieldChange before any file is read. It then applies the changes to
 * each file's record and either writes the record back or, under --dry-run, prints the difference.
 * The command is one static object, handed out by setCommand().
 */
#include "base/EditorError.h"
#include "cli/Commands.h"
#include "cli/Escaping.h"
#include "cli/ExitStatus.h"
#include "cli/FieldChange.h"
#include "cli/NameSource.h"
#include "cli/Printing.h"
#include "cli/RecordDiff.h"
#include "cli/RecordFilesCommand.h"
#include "cli/ShownRecord.h"
#include "lists/CodedLists.h"
#include "session/RecordFiles.h"

#include <QFileInfo>

namespace {

const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                      QStringLiteral("Prints what would change and writes nothing."));
const QCommandLineOption
    wrapOption(QStringLiteral("wrap"),
               QStringLiteral("Stores numbers past their field's range as Save does (300 as 44)."));

class SetCommand : public RecordFilesCommand
{
public:
    SetCommand()
        : RecordFilesCommand(QStringLiteral("set"),
                             QStringLiteral("FILE... KEY=VALUE... [--names DATA.TXT] [--dry-run] [--wrap]"),
                             QStringLiteral("Sets fields of every file; every other byte stays as it was.\n"
                                            "All values are checked before any file is touched; each file is then\n"
                                            "written as Save writes it. `mgi fields` lists the keys and their values;\n"
                                            "a number past what its field shows is refused unless --wrap."),
                             {namesOption(), dryRunOption, wrapOption})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        QStringList files;
        QList<QPair<const RecordField *, QString>> assignments;
        int status = exitSame;
        for (const QString &argument : parser.positionalArguments()) {
            // An argument is an assignment only when the text before its first '=' names a field,
            // and "=x" (with '=' at 0) is a file. Otherwise, an argument with '=' that is no
            // existing file is an unknown key, so an existing file whose name holds '=' is still
            // accepted.
            const qsizetype equals = argument.indexOf(u'=');
            const RecordField *key = equals > 0 ? findRecordField(argument.left(equals)) : nullptr;
            if (key) {
                assignments.append({key, argument.mid(equals + 1)});
            } else if (equals > 0 && !QFileInfo::exists(argument)) {
                reportError(argument, QStringLiteral("no such key: %1 (see: mgi fields)").arg(argument.left(equals)));
                // Scanning goes on, so every unknown key is reported in one run.
                status = exitTrouble;
            } else {
                files.append(argument);
            }
        }
        // Checked ahead of the unknown-key status, so a run lacking files or assignments ends as a
        // usage error.
        if (files.isEmpty() || assignments.isEmpty())
            return usageError(QStringLiteral("wants at least one file and one KEY=VALUE"));

        const bool dryRun = parser.isSet(dryRunOption);
        // Names are read only where needed: a dry run shows records through them, and coded fields
        // need them to check values. Otherwise names stays null and null is passed on.
        bool needNames = dryRun;
        for (const auto &assignment : assignments)
            needNames = needNames || assignment.first->isCoded();
        const auto names = needNames ? readNames(parser) : nullptr;

        QList<FieldChange> changes;
        // Every assignment is checked even after one fails, so all bad values are reported
        // together, and no file is touched unless every check passes.
        for (const auto &[key, value] : assignments) {
            try {
                changes.append(checkedChange(*key, value, names.get(),
                                             parser.isSet(wrapOption) ? OutOfRange::Wrapped : OutOfRange::Refused));
            } catch (const EditorError &error) {
                reportError(key->name() + u'=' + value, error.message());
                status = exitTrouble;
            }
        }
        if (status == exitTrouble)
            return status;

        return forEachRecordFile(
            files,
            [&](qsizetype, const QString &file, const RecordFile &read) {
                const ItemRecord before = read.record();
                ItemRecord after = before;
                // The changes go onto a copy, in the order given on the command line, so before
                // stays as read for the diff.
                for (const FieldChange &change : changes)
                    applyChange(change, after);
                if (dryRun) {
                    const ShownRecord shownBefore = showRecord(before, names.get());
                    const ShownRecord shownAfter = showRecord(after, names.get());
                    const RecordDiff diff = diffRecords(before, shownBefore, after, shownAfter);
                    printOut(withoutControls(file) + QStringLiteral(":\n") + diffText(diff, shownBefore, shownAfter));
                } else {
                    // The fingerprint taken when the file was read goes to writeItemFile along
                    // with the changed record.
                    writeItemFile(file, after, read.fingerprint());
                }
                return int(exitSame);
            },
            !dryRun);
    }
};

} // namespace

Command &setCommand()
{
    // Built on the first call and kept for the rest of the program.
    static SetCommand command;
    return command;
}
