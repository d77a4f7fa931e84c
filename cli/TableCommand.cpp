#include "base/EditorError.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/NameSource.h"
#include "cli/OutputTarget.h"
#include "cli/Printing.h"
#include "cli/RecordFilesCommand.h"
#include "cli/TableCells.h"
#include "cli/XlsxTable.h"
#include "io/FileErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <optional>

namespace {

const QCommandLineOption
    outputOption({QStringLiteral("o"), QStringLiteral("output")},
                 QStringLiteral("Writes the table to this file, not to the output; File then names\n"
                                "                          each record from the folder of this file."),
                 QStringLiteral("OUT.csv"));
const QCommandLineOption tsvOption(QStringLiteral("tsv"), QStringLiteral("Separates the cells by tabs, not commas."));
const QCommandLineOption xlsxOption(QStringLiteral("xlsx"),
                                    QStringLiteral("Writes a workbook (.xlsx), as -o OUT.xlsx does; for the output."));

// The File cell of a table written to a file names the record from the
// table's folder, where apply reads it, so that the two can be moved
// together. Links are left in the name: apply follows them as it writes.
class RelativeNames
{
public:
    explicit RelativeNames(const QString &out) : m_from(QDir(QFileInfo(out).absolutePath()).canonicalPath()) {}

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

// Copies the finished workbook to the target, in pieces.
void copyTo(QFile &file, OutputTarget &target)
{
    QByteArray piece;
    if (!file.seek(0))
        throw EditorError(fileErrorMessage(EIO));
    while (!file.atEnd()) {
        piece = file.read(pieceSize);
        if (piece.isEmpty())
            throw EditorError(fileErrorMessage(EIO));
        target.write(piece);
    }
}

class TableCommand : public RecordFilesCommand
{
public:
    TableCommand()
        : RecordFilesCommand(QStringLiteral("table"),
                             QStringLiteral("FILE|DIR... [-r] [-o OUT.csv|OUT.xlsx] [--tsv|--xlsx] [--names DATA.TXT]"),
                             QStringLiteral("Writes the records as one CSV table, a row a file: the file, every field\n"
                                            "as `mgi show` shows it, and all 400 bytes. `mgi apply` reads it back.\n"
                                            "With -o OUT.xlsx or --xlsx, a workbook of the same rows in typed cells,\n"
                                            "for spreadsheets: names stay text whatever they hold. A folder gives\n"
                                            "its .mgi files, sorted by name (-r: its sub-folders' too)."),
                             {outputOption, tsvOption, xlsxOption, recursiveOption(), namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        if (parser.positionalArguments().isEmpty())
            return usageError(QStringLiteral("no file given"));
        const QString out = parser.value(outputOption);
        const bool workbook = parser.isSet(xlsxOption) || out.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
        if (workbook && parser.isSet(tsvOption))
            return usageError(QStringLiteral("--tsv is for a CSV table, not a workbook"));
        std::optional<OutputTarget> target;
        // The library writes a workbook to a file of its own naming: it is
        // made in the temporary folder and copied to the target, which
        // takes the old file's place as a CSV table does.
        std::optional<QTemporaryFile> bookFile;
        std::optional<XlsxTableWriter> book;
        std::unique_ptr<const Names> names;
        try {
            target.emplace(out);
            // Data.txt is read beside the table, where apply reads it, once
            // there is a place for the table.
            const bool toFile = !out.isEmpty() && out != u"-";
            names = readNames(parser, toFile ? QFileInfo(out).path() : QString());
            if (workbook) {
                bookFile.emplace(QDir::tempPath() + QStringLiteral("/mgi-table-XXXXXX.xlsx"));
                if (!bookFile->open())
                    throw EditorError(fileErrorMessage(errno ? errno : EIO));
                book.emplace(bookFile->fileName(), names.get());
            }
        } catch (const EditorError &error) {
            reportError(out, error.message());
            return exitTrouble;
        }

        int status = exitSame;
        const QStringList files = recordFilesOf(parser.positionalArguments(), parser.isSet(recursiveOption()), status);
        std::optional<RelativeNames> relative;
        if (!out.isEmpty() && out != u"-")
            relative.emplace(out);
        TableRowWriter writer(names.get(), parser.isSet(tsvOption) ? '\t' : ',');
        QByteArray table;
        if (!book)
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
        status = std::max(status, forEachRecord(
                                      files,
                                      [&](qsizetype, const QString &given, const ItemRecord &record) {
                                          const QString file = relative ? relative->of(given) : given;
                                          if (book) {
                                              writing([&] { book->appendRow(file, record); });
                                              return int(exitSame);
                                          }
                                          writer.appendRow(table, file, record);
                                          if (table.size() > pieceSize) {
                                              writing([&] { target->write(table); });
                                              table.truncate(0);
                                          }
                                          return int(exitSame);
                                      },
                                      Reading::Ahead));
        if (book)
            writing([&] {
                book->finish();
                copyTo(*bookFile, *target);
            });
        writing([&] {
            if (!table.isEmpty()) // a workbook is copied whole above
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
