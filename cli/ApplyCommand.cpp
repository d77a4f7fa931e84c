#include "base/EditorError.h"
#include "cli/Commands.h"
#include "cli/Csv.h"
#include "cli/Escaping.h"
#include "cli/ExitStatus.h"
#include "cli/NameSource.h"
#include "cli/Printing.h"
#include "cli/RecordDiff.h"
#include "cli/RecordFilesCommand.h"
#include "cli/ShownRecord.h"
#include "cli/TableCells.h"
#include "cli/TableColumns.h"
#include "cli/TableReader.h"
#include "cli/TableRefusals.h"
#include "cli/TableRows.h"
#include "io/EndingSignals.h"
#include "io/FileErrors.h"
#include "io/FolderLock.h"
#include "io/WholeFile.h"
#include "session/RecordFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <unistd.h>

namespace {

const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                      QStringLiteral("Prints what would change in each file and writes nothing."));
const QCommandLineOption
    forceOption(QStringLiteral("force"),
                QStringLiteral("Writes rows whose file changed since the table was made, undoing that change."));
const QCommandLineOption baseOption(QStringLiteral("base"),
                                    QStringLiteral("Reads File against this folder, not the table's."),
                                    QStringLiteral("DIR"));
const QCommandLineOption
    createOption(QStringLiteral("create"),
                 QStringLiteral("Makes the file of a row that holds a record's bytes where there is none."));
const QCommandLineOption outsideOption(QStringLiteral("outside"),
                                       QStringLiteral("Writes rows whose file lies outside that folder too."));
const QCommandLineOption
    wrapOption(QStringLiteral("wrap"),
               QStringLiteral("Stores numbers past their field's range as Save does (300 as 44)."));
const QCommandLineOption allErrorsOption(
    QStringLiteral("all-errors"),
    QStringLiteral("Reports every refused cell, not the first few of each reason and how many there were."));
const QCommandLineOption namesAsGivenOption(
    QStringLiteral("names-as-given"),
    QStringLiteral("Stores changed names as given, also where a spreadsheet may have rewritten them."));

std::optional<ItemRecord> bytesCell(const QString &cell)
{
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{800}$"));
    if (!hexDigits.match(cell.trimmed()).hasMatch())
        return std::nullopt;
    return recordFromBytes(QByteArray::fromHex(cell.trimmed().toLatin1()));
}

// A row's file as the table means it: the path with every link taken out,
// and what is there now.
struct Target
{
    QByteArray path;
    bool exists = false;
    struct stat info = {};
    int flags = -1; // as lstat gave them, -1 for unknown
};

// One run of apply over one table: every row planned (and, unless it is a
// dry run, its new file written), then every file checked again under the
// folders' locks and renamed.
class ApplyRun
{
public:
    ApplyRun(const QString &table, QByteArray base, bool force, bool dryRun, bool outside, bool create)
        : m_table(table),
          m_base(std::move(base)),
          m_force(force),
          m_dryRun(dryRun),
          m_outside(outside),
          m_create(create),
          m_problems(table)
    {
    }

    TableRefusals &problems() { return m_problems; }

    void setHeader(const CsvRow &header)
    {
        m_columns = columnsOf(header, m_problems);
        m_rows.columns = &m_columns;
    }
    // Only coded cells and a dry run's diff name codes.
    bool needsNames() const
    {
        return m_dryRun || std::any_of(m_columns.fields.begin(), m_columns.fields.end(), [](const auto &column) {
                   return column.second->isCoded();
               });
    }
    void setNames(const Names *names) { m_names = m_rows.names = names; }
    // What a CSV or TSV table's cells go through first; none for a workbook.
    void setCsvCellReading(const CsvCellReading *csv) { m_csv = m_rows.csv = csv; }
    void setOutOfRange(OutOfRange outOfRange) { m_rows.outOfRange = outOfRange; }

    void planRow(const CsvRow &row);
    int finish();

private:
    // A row to be written: its file's index in the transaction is its own.
    struct Planned
    {
        qint64 line;
    };
    // For a dry run's diff only.
    struct Shown
    {
        QString file;
        QByteArray before;
        QByteArray after;
        bool exists;
    };

    std::optional<Target> targetOf(qint64 line, const QString &file);
    void reportUnfinished(qint64 line, const QString &rest);
    int printDiffs() const;
    int writeAll();

    const QString m_table;
    const QByteArray m_base;
    const Names *m_names = nullptr;
    const CsvCellReading *m_csv = nullptr;
    const bool m_force;
    const bool m_dryRun;
    const bool m_outside;
    const bool m_create;
    TableRefusals m_problems;
    TableColumns m_columns;
    RowReading m_rows;
    NewRecords m_newRecords;

    QHash<QByteArray, qint64> m_lineOfPath;                 // new files by their path
    std::map<std::pair<dev_t, ino_t>, qint64> m_lineOfFile; // files that exist, by device and inode
    QHash<QByteArray, QByteArray> m_resolvedFolders;        // folders as rows name them, and without links
    std::vector<Planned> m_planned;
    std::vector<Shown> m_shown;
    RecordTransaction m_files;
};

std::optional<Target> ApplyRun::targetOf(qint64 line, const QString &file)
{
    FileSystemCalls &calls = FileSystemCalls::system();
    const QString shown = withoutControls(file);
    const auto refuse = [&](const QString &why) {
        m_problems.add(line, QStringLiteral("File"), shown + why);
        return std::nullopt;
    };
    const QByteArray given = QFile::encodeName(file);
    const QByteArray full = given.startsWith('/') ? given : m_base + '/' + given;
    const QByteArray folder = folderOfPath(full);
    const QByteArray name = full.mid(folder.size() + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return refuse(QStringLiteral(" is not a regular file"));
    // The folder without links, looked up once for all of its rows.
    auto known = m_resolvedFolders.constFind(folder);
    if (known == m_resolvedFolders.constEnd()) {
        char resolved[PATH_MAX];
        if (!calls.realpath(folder.constData(), resolved))
            return refuse(QStringLiteral(": ") + fileErrorMessage(errno, MissingEntry::Folder));
        if (m_resolvedFolders.size() > 1024)
            m_resolvedFolders.clear();
        known = m_resolvedFolders.insert(folder, qstrcmp(resolved, "/") == 0 ? QByteArray() : QByteArray(resolved));
    }
    Target target;
    target.path = known.value() + '/' + name;
    if (calls.lstat(target.path.constData(), &target.info, &target.flags) != 0) {
        if (errno != ENOENT)
            return refuse(QStringLiteral(": ") + fileErrorMessage(errno));
        // A new file, in a folder that is there.
    } else {
        if (S_ISLNK(target.info.st_mode)) {
            char resolved[PATH_MAX];
            if (!calls.realpath(target.path.constData(), resolved)) {
                if (errno == ENOENT)
                    return refuse(QStringLiteral(" is a link to a file that does not exist"));
                return refuse(QStringLiteral(": ") + fileErrorMessage(errno));
            }
            target.path = resolved;
            target.flags = -1; // the link's, not its file's
            if (calls.stat(resolved, &target.info) != 0)
                return refuse(QStringLiteral(": ") + fileErrorMessage(errno));
        }
        // A device, a pipe, a socket or a folder is no record to replace.
        if (!S_ISREG(target.info.st_mode))
            return refuse(QStringLiteral(" is not a regular file"));
        target.exists = true;
    }
    const bool inside = m_base == "/" || target.path.startsWith(m_base + '/');
    if (!inside && !m_outside)
        return refuse(
            QStringLiteral(" lies outside %1 (--outside writes it)").arg(withoutControls(QFile::decodeName(m_base))));

    // One file reached by two rows: the later would undo the earlier.
    const qint64 *earlier = nullptr;
    if (target.exists) {
        const auto [at, added] = m_lineOfFile.emplace(std::pair(target.info.st_dev, target.info.st_ino), line);
        if (!added)
            earlier = &at->second;
    } else {
        const auto at = m_lineOfPath.constFind(target.path);
        if (at != m_lineOfPath.constEnd())
            earlier = &at.value();
        else
            m_lineOfPath.insert(target.path, line);
    }
    if (earlier)
        return refuse(QStringLiteral(" is also on line %1").arg(*earlier));
    return target;
}

void ApplyRun::planRow(const CsvRow &row)
{
    throwIfEnding();
    if (row.cells.size() < m_columns.cellsNeeded) {
        m_problems.add(row.line, QString(),
                       QStringLiteral("%1 cells, the header has %2").arg(row.cells.size()).arg(m_columns.headerCells));
        return;
    }
    if (!unnamedCellsAreEmpty(m_columns, row, m_problems))
        return;
    QString file;
    try {
        file = m_csv ? m_csv->file(row.cells[m_columns.file]) : row.cells[m_columns.file];
    } catch (const EditorError &error) {
        m_problems.add(row.line, QStringLiteral("File"), error);
        return;
    }
    if (file.isEmpty()) {
        m_problems.add(row.line, QStringLiteral("File"), QStringLiteral("no file named"));
        return;
    }
    const std::optional<Target> target = targetOf(row.line, file);
    if (!target)
        return;
    // The path has no link, unless one was put there meanwhile.
    std::optional<RecordFile> held;
    ItemRecord before{};
    if (target->exists) {
        try {
            held.emplace(readRecordFile(target->path, LastLink::Refused));
        } catch (const EditorError &error) {
            m_problems.add(row.line, QStringLiteral("File"),
                           withoutControls(file) + QStringLiteral(": ") + error.message());
            return;
        }
        before = held->record();
    }

    // What the row's cells are compared with: the bytes the table was made
    // from, else the file as it is. An empty Bytes cell is none.
    ItemRecord start = before;
    bool stale = false;
    const bool hasBytes = m_columns.bytes >= 0 && !row.cells[m_columns.bytes].trimmed().isEmpty();
    if (hasBytes) {
        const auto bytes = bytesCell(row.cells[m_columns.bytes]);
        if (!bytes) {
            m_problems.add(row.line, QStringLiteral("Bytes"), bytesCellProblem(row.cells[m_columns.bytes]));
            return;
        }
        start = *bytes;
        stale = target->exists && start != before;
    }
    // The bytes of a record that is not there: deleted or renamed since the
    // table was made, or the table applied in another folder.
    if (hasBytes && !target->exists && !m_create) {
        // One reason for every such file: a table applied in another
        // folder refuses all of its rows so.
        static const RefusalReason noFile{
            QStringLiteral(
                "File does not exist; its row holds a record's bytes: --create makes it, or empty its Bytes cell"),
            {}};
        m_problems.add(row.line, QStringLiteral("File"),
                       withoutControls(file)
                           + QStringLiteral(" does not exist; its row holds a record's bytes: --create makes it, "
                                            "or empty its Bytes cell"),
                       noFile);
        return;
    }

    // Every cell is read against the start, before any is stored.
    const bool newRecord = !target->exists && !hasBytes;
    const auto changes = m_rows.changes(row, start, newRecord, m_problems);
    if (!changes)
        return;
    if (newRecord)
        m_newRecords.add(row, m_columns);
    ItemRecord after = start;
    for (const FieldChange &change : *changes)
        applyChange(change, after);
    QByteArray bytes = fileBytesOf(after);
    // A file that holds what the row asks for is done: not touched, and not
    // stale either, so that a table run again after a failure finishes.
    if (held && QByteArrayView(held->bytes()).first(itemRecordSize) == bytes)
        return;
    if (stale && !m_force) {
        // What to do is said once, for all of them: a new table takes the
        // other program's change in; --force undoes it.
        static const RefusalReason changedSince{
            QStringLiteral("Bytes: the file changed since the table was made"), [](qint64 count) {
                return count == 1 ? QStringLiteral("1 row changed since the table was made: make a new table of it, "
                                                   "or --force to undo that change")
                                  : QStringLiteral("%1 rows changed since the table was made: make a new table of "
                                                   "them, or --force to undo those changes")
                                        .arg(countText(count));
            }};
        m_problems.add(row.line, QStringLiteral("Bytes"),
                       withoutControls(file) + QStringLiteral(" has changed since the table was made"), changedSince);
        return;
    }
    // What would stop the rename is found now, before anything is written.
    if (const auto obstacle = m_files.obstacle(target->path, target->exists ? &target->info : nullptr, target->flags)) {
        QString where = withoutControls(file);
        if (obstacle->where != target->path)
            where += QStringLiteral(": ") + withoutControls(QFile::decodeName(obstacle->where));
        m_problems.add(row.line, QStringLiteral("File"), where + QStringLiteral(": ") + obstacle->why);
        return;
    }
    if (m_dryRun) {
        m_shown.push_back({file, fileBytesOf(before), bytes, target->exists});
        return;
    }
    // Bytes after the 400th are no part of the record and are kept.
    if (held)
        bytes += held->tail();
    // Once a row is refused nothing will be written: the rest are checked only.
    if (m_problems.any())
        return;
    try {
        m_files.add(target->path, bytes, target->exists ? &target->info : nullptr,
                    held ? held->fingerprint() : RecordFingerprint::absent());
    } catch (const EditorError &error) {
        m_problems.add(row.line, QStringLiteral("File"),
                       withoutControls(file) + QStringLiteral(": ") + error.message());
        m_files.removeNewFiles();
        return;
    }
    m_planned.push_back({row.line});
}

int ApplyRun::finish()
{
    m_problems.sumUp();
    if (m_problems.any())
        return exitTrouble;
    if (const auto note = m_newRecords.note())
        reportError(m_table, *note);
    return m_dryRun ? printDiffs() : writeAll();
}

int ApplyRun::printDiffs() const
{
    for (const Shown &write : m_shown) {
        const ItemRecord before = recordFromBytes(write.before);
        const ItemRecord after = recordFromBytes(write.after);
        const ShownRecord shownBefore = showRecord(before, m_names);
        const ShownRecord shownAfter = showRecord(after, m_names);
        printOut(withoutControls(write.file) + (write.exists ? QStringLiteral(":\n") : QStringLiteral(" (new):\n"))
                 + diffText(diffRecords(before, shownBefore, after, shownAfter), shownBefore, shownAfter));
    }
    return exitSame;
}

int ApplyRun::writeAll()
{
    if (m_planned.empty())
        return exitSame;
    const auto lineOf = [&](qsizetype index) { return m_planned[std::size_t(index)].line; };
    const auto shownTarget = [&](qsizetype index) { return withoutControls(QFile::decodeName(m_files.target(index))); };

    try {
        m_files.lockFolders();
    } catch (const FolderBusyError &error) {
        reportError(QString(), error.message());
        reportError(m_table, QStringLiteral("nothing was written"));
        return exitTrouble;
    } catch (const EditorError &error) {
        reportError(QFile::decodeName(m_files.lockedFolder()), error.message());
        reportError(m_table, QStringLiteral("nothing was written"));
        return exitTrouble;
    }

    // Under the locks no writer that takes them changes a file: one that
    // changed since the plan started from it refuses the whole table.
    for (const qsizetype changed : m_files.changedSinceRead())
        m_problems.add(lineOf(changed), QStringLiteral("File"),
                       shownTarget(changed)
                           + QStringLiteral(" was changed by another program while the table was applied"));
    m_problems.sumUp();
    if (m_problems.any()) {
        reportError(m_table, QStringLiteral("nothing was written"));
        return exitTrouble;
    }

    // Each file is read again just before its rename: a program that takes
    // no lock and writes meanwhile stops the renames at its file.
    int status = exitSame;
    try {
        while (m_files.replaced() < m_files.size()) {
            throwIfEnding();
            const qsizetype next = m_files.replaced();
            if (!m_files.replaceNext()) {
                m_problems.add(lineOf(next), QStringLiteral("File"),
                               shownTarget(next)
                                   + QStringLiteral(" was changed by another program while the table was applied"));
                // With Bytes the row is stale now, and a run again refuses
                // it; without, its cells are stored over the other change.
                reportUnfinished(lineOf(next),
                                 m_columns.bytes >= 0
                                     ? QStringLiteral("the Bytes of line %1 are stale now: a new table of "
                                                      "its file takes the change into account")
                                           .arg(lineOf(next))
                                     : QStringLiteral("the table run again finishes it, line %1 over the "
                                                      "other program's change")
                                           .arg(lineOf(next)));
                status = exitTrouble;
                break;
            }
        }
    } catch (const EditorError &error) {
        const qsizetype failed = m_files.replaced();
        m_problems.add(lineOf(failed), QStringLiteral("File"),
                       shownTarget(failed) + QStringLiteral(": ") + error.message());
        reportUnfinished(lineOf(failed),
                         QStringLiteral("the table run again finishes it once that file can be replaced"));
        status = exitTrouble;
    } catch (const Interrupted &) {
        reportUnfinished(lineOf(m_files.replaced()), QStringLiteral("the table run again finishes it"));
        status = exitTrouble;
    }
    m_files.removeNewFiles();
    try {
        m_files.syncFolders();
    } catch (const EditorError &error) {
        reportError(m_table, error.message());
        status = exitTrouble;
    }
    return status;
}

// What a table stopped part-way has done, by the line it stopped at.
void ApplyRun::reportUnfinished(qint64 line, const QString &rest)
{
    if (m_files.replaced() == 0) {
        reportError(m_table, QStringLiteral("nothing was written"));
        return;
    }
    reportError(m_table, QStringLiteral("the files of the rows before line %1 were replaced, that of line %1 "
                                        "and those after it not (%2)")
                             .arg(line)
                             .arg(rest));
}

class ApplyCommand : public Command
{
public:
    ApplyCommand()
        : Command(
            QStringLiteral("apply"),
            QStringLiteral(
                "IN.csv|IN.xlsx|IN.ods [--dry-run] [--force] [--create] [--base DIR] [--outside] [--wrap] [--names-as-given] [--all-errors] [--names DATA.TXT]"),
            QStringLiteral("Writes the rows of a table (as `mgi table` writes it) back to their files.\n"
                           "A workbook (.xlsx or .ods) is read by its sheet named Table, else its\n"
                           "first; a cell that shows a date or a time is refused.\n"
                           "Only the cells that differ from the row's bytes are stored, as `mgi set`\n"
                           "stores them; a row of a new file without Bytes needs only the cells it\n"
                           "sets, and a column whose header begins with # is notes. File is read\n"
                           "against the table's folder (for -, standard input, the working folder);\n"
                           "a row whose file lies outside it is refused.\n"
                           "A row holding Bytes makes no file where none is, unless --create.\n"
                           "The table is one transaction: every row is checked and every new file\n"
                           "written first, then the folders are locked and the files looked at again;\n"
                           "if one changed meanwhile nothing is written, else each is read again and\n"
                           "takes its name (one changed then stops the renames there, and is named).\n"
                           "A file that holds what its row asks for already is done, so a table run\n"
                           "again after a failure finishes it."),
            {dryRunOption, forceOption, createOption, baseOption, outsideOption, wrapOption, namesAsGivenOption,
             allErrorsOption, namesOption()})
    {
    }

protected:
    int run(const QCommandLineParser &parser) override
    {
        const QStringList arguments = parser.positionalArguments();
        if (arguments.size() != 1)
            return usageError(QStringLiteral("wants one table, not %1 arguments").arg(arguments.size()));
        const QString &table = arguments.constFirst();
        const QString baseGiven = parser.isSet(baseOption) ? parser.value(baseOption)
                                  : table == u"-"          ? QStringLiteral(".")
                                                           : QFileInfo(table).path();
        char base[PATH_MAX];
        if (!FileSystemCalls::system().realpath(QFile::encodeName(baseGiven).constData(), base)) {
            reportError(baseGiven, fileErrorMessage(errno, MissingEntry::Folder));
            return exitTrouble;
        }
        const bool dryRun = parser.isSet(dryRunOption);
        std::optional<SignalWatch> watch;
        int status = exitTrouble;
        // Rows are read one at a time: only what is to be written is kept.
        std::unique_ptr<TableReader> reader;
        try {
            // Within the watch below, a signal ends the read between its pieces.
            reader = openTable(table, throwIfEnding);
        } catch (const EditorError &error) {
            reportError(table, error.message());
            return exitTrouble;
        }
        // A sheet other than the one named Table is named in every message.
        const QString shown = tableShownAs(table, *reader);
        {
            ApplyRun apply(shown, QByteArray(base), parser.isSet(forceOption), dryRun, parser.isSet(outsideOption),
                           parser.isSet(createOption));
            if (parser.isSet(allErrorsOption))
                apply.problems().sayAll();
            std::unique_ptr<const Names> names;
            try {
                // From here on a signal lets the new files be removed first;
                // until then it ends the program at once: nothing was made.
                if (!dryRun)
                    watch.emplace();
                CsvRow header;
                if (!reader->readRow(header)) {
                    reportError(shown, QStringLiteral("no header line"));
                    return exitTrouble;
                }
                apply.setHeader(header);
                if (apply.problems().any())
                    return exitTrouble;
                if (apply.needsNames()) {
                    // Beside the table, where table read it, whatever --base says.
                    names = readNames(parser, table == u"-" ? QString() : QFileInfo(table).path());
                    apply.setNames(names.get());
                }
                // A workbook's text cells are what was typed: no guard to take
                // off, no guess of a spreadsheet's to look for.
                const CsvCellReading csv(parser.isSet(namesAsGivenOption), QFile::decodeName(base));
                if (!reader->isWorkbook())
                    apply.setCsvCellReading(&csv);
                apply.setOutOfRange(parser.isSet(wrapOption) ? OutOfRange::Wrapped : OutOfRange::Refused);
                CsvRow row;
                while (reader->readRow(row))
                    apply.planRow(row);
                status = apply.finish();
            } catch (const CsvSyntaxError &error) {
                apply.problems().sumUp();
                reportError(QStringLiteral("%1:%2").arg(shown).arg(error.line()),
                            error.column() > 0 ? QStringLiteral("column %1: %2").arg(error.column()).arg(error.reason())
                                               : error.reason());
            } catch (const EditorError &error) {
                apply.problems().sumUp();
                reportError(shown, error.message());
            } catch (const Interrupted &) {
                apply.problems().sumUp();
                reportError(shown, QStringLiteral("interrupted; nothing was written"));
            }
        } // the new files that took no name are removed here, then a signal ends the program
        return status;
    }
};

} // namespace

Command &applyCommand()
{
    static ApplyCommand command;
    return command;
}
