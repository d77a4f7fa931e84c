/*
 * Parses a command's arguments with Qt, answers --help from the command's own description, and
 * builds the help texts from the names, usages and options each command declares.
 */
#include "cli/Command.h"

#include "cli/ExitStatus.h"
#include "cli/Printing.h"

Command::Command(QString name, QString arguments, QString description, QList<QCommandLineOption> options)
    : name(std::move(name)),
      arguments(std::move(arguments)),
      description(std::move(description)),
      m_options(std::move(options))
{
}

int Command::execute(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Single-dash words such as -names are read as long options, not as a bundle of one-letter
    // ones.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    parser.addOption(help);
    parser.addOptions(m_options);
    // QCommandLineParser::parse takes the first element as the program's name, so one is put
    // before the command's arguments.
    if (!parser.parse(QStringList{QStringLiteral("mgi")} + arguments))
        return usageError(parser.errorText());
    // Help wins over everything else given, and run is never reached.
    if (parser.isSet(help)) {
        printOut(helpText());
        return exitSame;
    }
    return run(parser);
}

int Command::usageError(const QString &message) const
{
    reportError(name, message + QStringLiteral(" (see: mgi help %1)").arg(name));
    return exitTrouble;
}

QString Command::helpText() const
{
    QString text = QStringLiteral("Usage: mgi %1 %2\n\n%3\n").arg(name, arguments, description);
    if (!m_options.isEmpty()) {
        text += QStringLiteral("\nOptions:\n");
        for (const QCommandLineOption &option : m_options) {
            QStringList names;
            for (const QString &n : option.names())
                names += (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
            QString left = names.join(QStringLiteral(", "));
            if (!option.valueName().isEmpty())
                left += u' ' + option.valueName();
            // A negative width pads the option column on the right to 22 characters; a longer one
            // is not cut and pushes its description along.
            text += QStringLiteral("  %1  %2\n").arg(left, -22).arg(option.description());
        }
    }
    return text;
}

Command *findCommand(const QString &name)
{
    for (Command *command : commands())
        if (command->name == name)
            return command;
    return nullptr;
}

QString programHelp()
{
    QString text = QStringLiteral("Usage: mgi COMMAND [ARGUMENTS]\n\n"
                                  "Shows, compares and changes item records (.mgi files).\n\nCommands:\n");
    for (const Command *command : commands())
        text += QStringLiteral("  %1  %2\n").arg(command->name, -8).arg(command->description.section(u'\n', 0, 0));
    text += QStringLiteral("  %1  %2\n")
                .arg(QStringLiteral("help"), -8)
                .arg(QStringLiteral("Shows the help of a command."));
    text += QStringLiteral("\nOptions:\n  -h, --help     Shows this help.\n  -v, --version  Shows the version.\n"
                           "\nExit status: 0 success (diff: the same), 1 diff found differences, 2 trouble,\n"
                           "141 the output's reader went away.\n");
    return text;
}
