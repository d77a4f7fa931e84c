#include "cli/NameSource.h"

#include "cli/Output.h"
#include "cli/ShownRecord.h"
#include "record/EditorError.h"

QCommandLineOption namesOption()
{
    return QCommandLineOption(QStringLiteral("names"), QStringLiteral("Takes the codes' names from this file."),
                              QStringLiteral("DATA.TXT"));
}

bool readNames(ItemSession &session, const QCommandLineParser &parser)
{
    const QString option = parser.value(namesOption());
    const QString fileName = option.isEmpty() ? QString::fromLatin1(ItemSession::defaultNameListFile) : option;
    try {
        session.readNameList(fileName);
        // Whether a list can be filled and matched depends on its lines
        // alone, so one trial on a blank record tells for every record.
        ItemSession trial;
        trial.setNameList(session.nameList());
        showRecord(trial, true);
    } catch (const EditorError &error) {
        reportError(fileName, error.message() + QStringLiteral("; codes are shown without names"));
        return false;
    }
    return true;
}
