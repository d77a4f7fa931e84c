#include "cli/Commands.h"

#include "base/EditorError.h"
#include "cli/Csv.h"
#include "cli/NameSource.h"
#include "cli/Output.h"
#include "cli/RecordDiff.h"
#include "cli/ShownRecord.h"
#include "cli/TableCells.h"
#include "cli/TableReader.h"
#include "io/WholeFile.h"
#include "record/ItemFile.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace {

const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                      QStringLiteral("Prints what would change in each file and writes nothing."));
const QCommandLineOption forceOption(QStringLiteral("force"),
                                     QStringLiteral("Writes rows whose file changed since the table was made."));

// What the header's columns stand for, by their place in a row.
struct Columns
{
    int file = -1;
    int bytes = -1;
    std::vector<std::pair<int, const RecordField *>> fields;
};

// One file to write: bytes, not records, and what it holds now only for a
// dry run's diff, so that what is held for a long table stays below the
// table itself. A row that leaves its file as it is has none.
struct Write
{
    QString file;
    QByteArray before;
    QByteArray after;
    bool exists = false;
};

class Problems
{
public:
    explicit Problems(QString table) : m_table(std::move(table)) {}
    void add(qint64 line, const QString &key, const QString &message)
    {
        QString where = QStringLiteral("%1:%2").arg(m_table).arg(line);
        if (!key.isEmpty())
            where += QStringLiteral(": ") + key;
        reportError(where, message);
        m_any = true;
    }
    bool any() const { return m_any; }

private:
    QString m_table;
    bool m_any = false;
};

Columns columnsOf(const CsvRow &header, Problems &problems)
{
    Columns columns;
    QHash<QString, int> seen;
    for (int i = 0; i < header.cells.size(); ++i) {
        const QString name = header.cells[i].trimmed();
        const QString folded = name.toLower();
        if (seen.contains(folded)) {
            problems.add(header.line, withoutControls(name), QStringLiteral("the column is there twice"));
            continue;
        }
        seen.insert(folded, i);
        if (folded == u"file") {
            columns.file = i;
        } else if (folded == u"bytes") {
            columns.bytes = i;
        } else {
            const RecordField *field = nullptr;
            for (const RecordField &candidate : recordFields())
                if (candidate.name().toLower() == folded)
                    field = &candidate;
            if (field)
                columns.fields.push_back({i, field});
            else
                problems.add(header.line, withoutControls(name), QStringLiteral("no such column (see: mgi fields)"));
        }
    }
    if (columns.file < 0)
        problems.add(header.line, QString(), QStringLiteral("no File column"));
    return columns;
}

std::optional<ItemRecord> bytesCell(const QString &cell)
{
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{800}$"));
    if (!hexDigits.match(cell.trimmed()).hasMatch())
        return std::nullopt;
    return recordFromBytes(QByteArray::fromHex(cell.trimmed().toLatin1()));
}

class ApplyCommand : public Command
{
public:
    ApplyCommand()
        : Command(QStringLiteral("apply"), QStringLiteral("IN.csv|IN.xlsx [--dry-run] [--force] [--names DATA.TXT]"),
                  QStringLiteral("Writes the rows of a table (as `mgi table` writes it) back to their files.\n"
                                 "A table whose name ends in .xlsx is read as a workbook, its first sheet.\n"
                                 "Only the cells that differ from the row's bytes are stored, as `mgi set`\n"
                                 "stores them. Every row is checked first; any error writes nothing."),
                  {dryRunOption, forceOption, namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList arguments = parser.positionalArguments();
        if (arguments.size() != 1)
            return usageError(QStringLiteral("wants one table, not %1 arguments").arg(arguments.size()));
        const QString &table = arguments.constFirst();
        const auto names = readNames(parser);

        Problems problems(table);
        std::vector<Write> writes;
        try {
            // Rows are read one at a time: only what is to be written is kept.
            const std::unique_ptr<TableReader> reader = openTable(table);
            CsvRow header;
            if (!reader->readRow(header)) {
                reportError(table, QStringLiteral("no header line"));
                return exitTrouble;
            }
            const Columns columns = columnsOf(header, problems);
            if (problems.any())
                return exitTrouble;
            CsvRow row;
            QHash<QString, qint64> fileLines;
            while (reader->readRow(row))
                planRow(row, header, columns, names.get(), parser.isSet(forceOption), parser.isSet(dryRunOption),
                        fileLines, problems, writes);
        } catch (const CsvSyntaxError &error) {
            reportError(QStringLiteral("%1:%2").arg(table).arg(error.line()), error.reason());
            return exitTrouble;
        } catch (const EditorError &error) {
            reportError(table, error.message());
            return exitTrouble;
        }
        if (problems.any())
            return exitTrouble;
        return writeAll(writes, names.get(), parser.isSet(dryRunOption));
    }

private:
    static void planRow(const CsvRow &row, const CsvRow &header, const Columns &columns, const Names *names,
                        bool force, bool dryRun, QHash<QString, qint64> &fileLines, Problems &problems, std::vector<Write> &writes)
    {
        {
            if (row.cells.size() != header.cells.size()) {
                problems.add(row.line, QString(),
                             QStringLiteral("%1 cells, the header has %2").arg(row.cells.size()).arg(header.cells.size()));
                return;
            }
            Write write;
            write.file = row.cells[columns.file];
            if (write.file.isEmpty()) {
                problems.add(row.line, QStringLiteral("File"), QStringLiteral("no file named"));
                return;
            }
            const QString canonical = QFileInfo(write.file).absoluteFilePath();
            if (fileLines.contains(canonical)) {
                problems.add(row.line, QStringLiteral("File"),
                             QStringLiteral("%1 is also on line %2").arg(withoutControls(write.file)).arg(fileLines[canonical]));
                return;
            }
            fileLines.insert(canonical, row.line);
            write.exists = QFileInfo::exists(write.file);
            ItemRecord before{};
            try {
                if (write.exists)
                    before = readItemFile(write.file);
            } catch (const EditorError &error) {
                problems.add(row.line, QStringLiteral("File"), withoutControls(write.file) + QStringLiteral(": ") + error.message());
                return;
            }

            // What the row's cells are compared with: the bytes the table was
            // made from, else the file as it is.
            ItemRecord start = before;
            if (columns.bytes >= 0) {
                const auto bytes = bytesCell(row.cells[columns.bytes]);
                if (!bytes) {
                    problems.add(row.line, QStringLiteral("Bytes"), QStringLiteral("wants 800 hexadecimal digits"));
                    return;
                }
                start = *bytes;
                if (write.exists && start != before && !force) {
                    problems.add(row.line, QStringLiteral("Bytes"),
                                 withoutControls(write.file)
                                     + QStringLiteral(" has changed since the table was made (--force writes it anyway)"));
                    return;
                }
            }

            // Every cell is read against the start, before any is stored.
            std::vector<FieldChange> changes;
            bool rowIsGood = true;
            for (const auto &[column, field] : columns.fields) {
                try {
                    if (const auto change = cellChange(*field, row.cells[column], start, names))
                        changes.push_back(*change);
                } catch (const EditorError &error) {
                    problems.add(row.line, field->name(), error.message());
                    rowIsGood = false;
                }
            }
            if (!rowIsGood)
                return;
            ItemRecord after = start;
            for (const FieldChange &change : changes)
                applyChange(change, after);
            // A file that would get the bytes it holds is not touched.
            write.after = fileBytesOf(after);
            if (write.exists && write.after == fileBytesOf(before))
                return;
            if (dryRun)
                write.before = fileBytesOf(before);
            writes.push_back(std::move(write));
        }
    }

    static int writeAll(const std::vector<Write> &writes, const Names *names, bool dryRun)
    {
        int status = exitSame;
        for (const Write &write : writes) {
            const ItemRecord after = recordFromBytes(write.after);
            if (dryRun) {
                const ItemRecord before = recordFromBytes(write.before);
                const ShownRecord shownBefore = showRecord(before, names);
                const ShownRecord shownAfter = showRecord(after, names);
                printOut(withoutControls(write.file) + (write.exists ? QStringLiteral(":\n") : QStringLiteral(" (new):\n"))
                         + diffText(diffRecords(before, shownBefore, after, shownAfter), shownBefore, shownAfter));
                continue;
            }
            try {
                writeItemFile(write.file, after);
            } catch (const EditorError &error) {
                reportError(write.file, error.message());
                status = exitTrouble;
            }
        }
        return status;
    }
};

} // namespace

Command &applyCommand()
{
    static ApplyCommand command;
    return command;
}
