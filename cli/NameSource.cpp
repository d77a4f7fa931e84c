#include "cli/NameSource.h"

#include "base/EditorError.h"
#include "cli/Printing.h"
#include "session/ItemSession.h"

#include <QDir>

QCommandLineOption namesOption()
{
    return QCommandLineOption(QStringLiteral("names"), QStringLiteral("Takes the codes' names from this file."),
                              QStringLiteral("DATA.TXT"));
}

std::unique_ptr<const Names> readNames(const QCommandLineParser &parser)
{
    return readNames(parser, QString());
}

std::unique_ptr<const Names> readNames(const QCommandLineParser &parser, const QString &folder)
{
    const QString option = parser.value(namesOption());
    const QString defaultFile = QString::fromLatin1(ItemSession::defaultNameListFile);
    // The list a command looks for by itself is named by its whole path, so
    // that a warning says which folder it was looked for in.
    const QString fileName = !option.isEmpty()
                                 ? option
                                 : QDir(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath(defaultFile);
    try {
        LineList lines;
        lines.loadFromFile(fileName, nameListLimit);
        // Whether a list can be filled and matched depends on its lines
        // alone, so this tells for every record.
        return std::make_unique<const Names>(std::move(lines));
    } catch (const EditorError &error) {
        reportError(fileName, error.message() + QStringLiteral("; codes are shown without names"));
    }
    return nullptr;
}
