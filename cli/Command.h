#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

// One command of mgi. Each says once what it is called, what it does, what
// it takes and its options: the general help, `mgi help COMMAND` and
// `mgi COMMAND --help` are all written from that.
class Command
{
public:
    virtual ~Command() = default;

    const QString name;
    const QString arguments; // as the usage line shows them
    const QString description;

    // The arguments after the command's name; returns the exit status.
    int execute(const QStringList &arguments);

    QString helpText() const;

protected:
    Command(QString name, QString arguments, QString description, QList<QCommandLineOption> options = {});

    // Runs with the options parsed; parser.positionalArguments() holds the rest.
    virtual int run(const QCommandLineParser &parser) = 0;

    // Reports a wrong use of the command and returns the status for it.
    int usageError(const QString &message) const;

private:
    QList<QCommandLineOption> m_options;
};

// Every command, in the order the help lists them.
std::span<Command *const> commands();
Command *findCommand(const QString &name);

// The help of the whole program.
QString programHelp();
