#include "cli/Commands.h"

#include "base/EditorError.h"
#include "cli/NameSource.h"
#include "cli/Output.h"
#include "cli/RecordFilesCommand.h"
#include "cli/TableCells.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                      QStringLiteral("Writes the table to this file, not to the output; File then names\n"
                                                     "                          each record from the folder of this file."),
                                      QStringLiteral("OUT.csv"));
const QCommandLineOption tsvOption(QStringLiteral("tsv"), QStringLiteral("Separates the cells by tabs, not commas."));

// The File cell of a table written to a file names the record from the
// table's folder, where apply reads it, so that the two can be moved
// together. Links are left in the name: apply follows them as it writes.
class RelativeNames
{
public:
    explicit RelativeNames(const QString &out)
        : m_from(QDir(QFileInfo(out).absolutePath()).canonicalPath())
    {
    }

    QString of(const QString &file)
    {
        const QFileInfo info(file);
        const QString folder = info.absolutePath();
        if (folder != m_folder) {
            m_folder = folder;
            m_canonical = QDir(folder).canonicalPath();
            if (m_canonical.isEmpty())
                m_canonical = folder;
        }
        return m_from.relativeFilePath(m_canonical + u'/' + info.fileName());
    }

private:
    QDir m_from;
    QString m_folder;    // the last file's folder as it was named
    QString m_canonical; // and without links
};

// A table is written as it grows, in pieces of about this size, so that a
// long one is never held whole.
constexpr qsizetype pieceSize = 1 << 16;

class TableCommand : public RecordFilesCommand
{
public:
    TableCommand()
        : RecordFilesCommand(QStringLiteral("table"), QStringLiteral("FILE... [-o OUT.csv] [--tsv] [--names DATA.TXT]"),
                             QStringLiteral("Writes the records as one CSV table, a row a file: the file, every field\n"
                                            "as `mgi show` shows it, and all 400 bytes. `mgi apply` reads it back."),
                             {outputOption, tsvOption, namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList files = parser.positionalArguments();
        if (files.isEmpty())
            return usageError(QStringLiteral("no file given"));
        const auto names = readNames(parser);
        const QString out = parser.value(outputOption);
        std::optional<OutputTarget> target;
        try {
            target.emplace(out);
        } catch (const EditorError &error) {
            reportError(out, error.message());
            return exitTrouble;
        }

        std::optional<RelativeNames> relative;
        if (!out.isEmpty() && out != u"-")
            relative.emplace(out);
        TableRowWriter writer(names.get(), parser.isSet(tsvOption) ? '\t' : ',');
        QByteArray table;
        writer.appendHeader(table);
        // The first failure to write ends the writing; the records are
        // still read, each reported as it would be.
        std::optional<QString> writeFailure;
        const auto writing = [&](const auto &step) {
            if (writeFailure)
                return;
            try {
                step();
            } catch (const EditorError &error) {
                writeFailure = error.message();
            }
        };
        int status = forEachRecord(files, [&](qsizetype, const QString &file, const ItemRecord &record) {
            writer.appendRow(table, relative ? relative->of(file) : file, record);
            if (table.size() > pieceSize) {
                writing([&] { target->write(table); });
                table.truncate(0);
            }
            return int(exitSame);
        }, Reading::Ahead);
        writing([&] {
            target->write(table);
            target->commit();
        });
        if (writeFailure) {
            reportError(out, *writeFailure);
            status = exitTrouble;
        }
        return status;
    }
};

} // namespace

Command &tableCommand()
{
    static TableCommand command;
    return command;
}
