#include "cli/Commands.h"

#include "cli/FieldChange.h"
#include "cli/NameSource.h"
#include "cli/Output.h"
#include "cli/RecordDiff.h"
#include "record/EditorError.h"

#include <QFileInfo>

namespace {

const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                      QStringLiteral("Prints what would change and writes nothing."));

class SetCommand : public Command
{
public:
    SetCommand()
        : Command(QStringLiteral("set"), QStringLiteral("FILE... KEY=VALUE... [--names DATA.TXT] [--dry-run]"),
                  QStringLiteral("Sets fields of every file; every other byte stays as it was.\n"
                                 "All values are checked before any file is touched; each file is then\n"
                                 "written as Save writes it. `mgi fields` lists the keys and their values."),
                  {namesOption(), dryRunOption})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        QStringList files;
        QList<QPair<const FieldKey *, QString>> assignments;
        int status = exitSame;
        for (const QString &argument : parser.positionalArguments()) {
            const qsizetype equals = argument.indexOf(u'=');
            const FieldKey *key = equals > 0 ? findFieldKey(argument.left(equals)) : nullptr;
            if (key) {
                assignments.append({key, argument.mid(equals + 1)});
            } else if (equals > 0 && !QFileInfo::exists(argument)) {
                reportError(argument, QStringLiteral("no such key: %1 (see: mgi fields)").arg(argument.left(equals)));
                status = exitTrouble;
            } else {
                files.append(argument);
            }
        }
        if (files.isEmpty() || assignments.isEmpty())
            return usageError(QStringLiteral("wants at least one file and one KEY=VALUE"));

        ItemSession session;
        const bool dryRun = parser.isSet(dryRunOption);
        bool needNames = dryRun;
        for (const auto &assignment : assignments)
            needNames = needNames || assignment.first->list;
        const bool withNames = needNames && readNames(session, parser);
        if (withNames)
            session.scanMarkers();

        QList<FieldChange> changes;
        for (const auto &[key, value] : assignments) {
            try {
                changes.append(checkedChange(*key, value, withNames ? &session : nullptr));
            } catch (const EditorError &error) {
                reportError(key->name + u'=' + value, error.message());
                status = exitTrouble;
            }
        }
        if (status == exitTrouble)
            return status;

        for (const QString &file : files) {
            try {
                session.readItem(file);
                const ItemRecord before = session.itemData();
                ItemRecord after = before;
                for (const FieldChange &change : changes)
                    applyChange(change, after);
                if (dryRun) {
                    const ShownRecord shownBefore = showRecord(session, withNames);
                    session.setItemData(after);
                    const ShownRecord shownAfter = showRecord(session, withNames);
                    const RecordDiff diff = diffRecords(before, shownBefore, after, shownAfter);
                    printOut(withoutControls(file) + QStringLiteral(":\n") + diffText(diff, shownBefore, shownAfter));
                    continue;
                }
                session.setItemData(after);
                session.writeItem(file);
            } catch (const EditorError &error) {
                reportError(file, error.message());
                status = exitTrouble;
            }
        }
        return status;
    }
};

} // namespace

Command &setCommand()
{
    static SetCommand command;
    return command;
}
