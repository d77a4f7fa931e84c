#include "cli/NameSource.h"

#include "base/EditorError.h"
#include "cli/Output.h"
#include "session/ItemSession.h"

QCommandLineOption namesOption()
{
    return QCommandLineOption(QStringLiteral("names"), QStringLiteral("Takes the codes' names from this file."),
                              QStringLiteral("DATA.TXT"));
}

std::unique_ptr<const Names> readNames(const QCommandLineParser &parser)
{
    const QString option = parser.value(namesOption());
    const QString fileName = option.isEmpty() ? QString::fromLatin1(ItemSession::defaultNameListFile) : option;
    try {
        LineList lines;
        lines.loadFromFile(fileName);
        // Whether a list can be filled and matched depends on its lines
        // alone, so this tells for every record.
        return std::make_unique<const Names>(std::move(lines));
    } catch (const EditorError &error) {
        reportError(fileName, error.message() + QStringLiteral("; codes are shown without names"));
    }
    return nullptr;
}
