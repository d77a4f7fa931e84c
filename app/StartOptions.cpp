/*
 * Turns the command line into StartOptions. Qt's parser handles --help, --version and bad options
 * by itself. A second item file then ends the process with status 1. Otherwise the name list, the
 * item file made absolute and the program's writable data folder are filled in.
 */
#include "app/StartOptions.h"

#include "ProjectInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

StartOptions readStartOptions(const QCoreApplication &application)
{
    // Set before process(), which prints this version for --version.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProjectInfo::version));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor for game item records (.mgi)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption names(
        QStringLiteral("names"),
        QStringLiteral("Read the name list from FILE instead of Data.txt in the working folder."),
        QStringLiteral("FILE"));
    parser.addOption(names);
    parser.addPositionalArgument(QStringLiteral("ITEM.mgi"),
                                 QStringLiteral("Item file to load once the window is shown."),
                                 QStringLiteral("[ITEM.mgi]"));
    // On --help, --version or an unknown option this prints and ends the process, so nothing below
    // runs.
    parser.process(application);

    const QStringList items = parser.positionalArguments();
    if (items.size() > 1) {
        // The same form as the parser's own errors.
        std::fprintf(stderr, "%s: Only one item file can be loaded, not %lld.\n",
                     qPrintable(QCoreApplication::applicationName()), static_cast<long long>(items.size()));
        std::exit(EXIT_FAILURE);
    }

    StartOptions options;
    options.keptStateFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (parser.isSet(names))
        options.nameListFile = parser.value(names);
    // Made absolute now: the Open dialog keeps the name of a failed load, and
    // it resolves names against a folder of its own.
    if (!items.isEmpty())
        options.itemFile = QFileInfo(items.constFirst()).absoluteFilePath();
    return options;
}
