#include "cli/TableCells.h"

#include "base/EditorError.h"
#include "cli/Csv.h"
#include "cli/Escaping.h"
#include "cli/ShownRecord.h"
#include "cli/SpreadsheetGuesses.h"
#include "cli/WrongCharacterSet.h"
#include "lists/CodedLists.h"
#include "lists/ListCodes.h"
#include "record/CharacterSet.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

QStringList tableKeys()
{
    QStringList keys;
    for (const RecordField *field : fieldsInWindowOrder())
        keys += field->name();
    return keys;
}

namespace {

// Each field's cell, as tableCell() gives it.
struct CellForm
{
    QString number(qint64 value) const { return QString::number(value); }
    QString text(const QString &text) const { return escaped(text); }
    QString choice(std::optional<int> choice, std::span<const char *const> names) const
    {
        return choice ? QString::fromLatin1(names[std::size_t(*choice)]) : QString();
    }
    QString yesNo(bool checked) const { return checked ? QStringLiteral("true") : QStringLiteral("false"); }
    QString code(const CodedList &list, quint8 code, const QString *line) const { return codeCell(list, code, line); }
};

struct CsvCellForm : CellForm
{
    QString text(const QString &text) const { return guardedCell(CellForm::text(text)); }
};

} // namespace

QString codeCell(const CodedList &, quint8 code, const QString *line)
{
    // A bare code in the form apply reads for every list: a decimal list's
    // code no line has in hexadecimal too.
    return line ? escaped(*line) : CodeToHex(code);
}

QString tableCell(const RecordField &field, const ItemRecord &record, const Names *names)
{
    return visitShown(field, record, names, CellForm());
}

QString csvTableCell(const RecordField &field, const ItemRecord &record, const Names *names)
{
    return visitShown(field, record, names, CsvCellForm());
}

TableRowWriter::TableRowWriter(const Names *names, char separator) : m_names(names), m_separator(separator)
{
}

void TableRowWriter::appendHeader(QByteArray &out) const
{
    appendCsvRow(out, QStringList{QStringLiteral("File")} + tableKeys() + QStringList{QStringLiteral("Bytes")},
                 m_separator);
}

// The cells straight into the row: numbers as digits, a code's cell made
// once for each code of each list, the rest as tableCell() makes them.
struct TableRowWriter::RowForm
{
    TableRowWriter &writer;
    CsvRowWriter &row;

    void number(qint64 value) const { row.appendNumber(value); }
    void text(const QString &text) const
    {
        QByteArray &cell = writer.m_scratch;
        cell.truncate(0);
        appendEscapedUtf8(cell, text);
        // The guard goes by the cell's first character, not the name's: a
        // tab is \x09 there.
        const QChar first = QLatin1Char(cell.isEmpty() ? '\0' : cell.front());
        if (wantsGuard(QStringView(&first, 1)))
            cell.prepend('\'');
        row.appendUtf8(cell);
    }
    void choice(std::optional<int> choice, std::span<const char *const> names) const
    {
        row.appendUtf8(choice ? names[std::size_t(*choice)] : "");
    }
    void yesNo(bool checked) const { row.appendUtf8(checked ? "true" : "false"); }
    void code(const CodedList &list, quint8 code, const QString *line) const
    {
        QByteArray &cell = writer.m_codeCells(list, code);
        if (cell.isNull())
            cell = CellForm().code(list, code, line).toUtf8();
        row.appendUtf8(cell);
    }
};

void appendBytesCell(QByteArray &out, const ItemRecord &record)
{
    // The 800 digits want no QString and its encoding: each byte's two
    // come from a table.
    static constexpr auto digitPairs = [] {
        constexpr char digits[] = "0123456789ABCDEF";
        std::array<std::array<char, 2>, 256> pairs{};
        for (std::size_t byte = 0; byte < 256; ++byte)
            pairs[byte] = {digits[byte >> 4], digits[byte & 0xF]};
        return pairs;
    }();
    const qsizetype at = out.size();
    out.resize(at + 2 * itemRecordSize);
    char *to = out.data() + at;
    for (const qint32 entry : record) {
        std::memcpy(to, digitPairs[fileByteOf(entry)].data(), 2);
        to += 2;
    }
}

void TableRowWriter::appendRow(QByteArray &out, const QString &file, const ItemRecord &record)
{
    const auto fields = fieldsInWindowOrder();
    CsvRowWriter row(out, qsizetype(fields.size()) + 2, m_separator);
    row.append(guardedCell(file));
    for (const RecordField *field : fields)
        visitShown(*field, record, m_names, RowForm{*this, row});
    QByteArray &hex = m_scratch;
    hex.truncate(0);
    appendBytesCell(hex, record);
    row.appendUtf8(hex);
    row.end();
}

QString CsvCellReading::file(const QString &cell) const
{
    const auto exists = [&](const QString &name) {
        const QFileInfo info(QDir(m_base).filePath(name));
        return info.exists() || info.isSymLink();
    };
    const QString file = unguardedCell(cell);
    const auto meant = textBeforeMisreading(file);
    // Most rows hold a plain name: nothing to look for.
    if (file.isEmpty() || (!meant && file == cell) || exists(file))
        return file;
    // Made anew, it would stand beside the file it was meant to be.
    if (meant)
        throw MisreadCellError(file, *meant);
    // Some spreadsheets take the guard for the mark of a text and drop it,
    // and with it the ' a name of its own began with: a row would make a
    // new file beside the one it was made from.
    if (file != cell && exists(cell))
        throw EditorError(QStringLiteral("%1 is no file but %2 is: a spreadsheet may have taken a ' off its name; "
                                         "use the .xlsx table (mgi table -o OUT.xlsx)")
                              .arg(withoutControls(file), withoutControls(cell)));
    return file;
}

QString CsvCellReading::cell(const RecordField &field, const QString &cell, const ItemRecord &start,
                             const Names *names) const
{
    const ValueForm form = kindOf(field).form();
    if (form == ValueForm::Code) {
        // A code's cell is the line of a list, in the game's letters too.
        if (const auto meant = textBeforeMisreading(cell); meant && cell != tableCell(field, start, names))
            throw MisreadCellError(cell, *meant);
        return cell;
    }
    // A number, Quality or Identified misread is no value of its field.
    if (form != ValueForm::Text)
        return cell;
    const QString text = unguardedCell(cell);
    if (m_namesAsGiven)
        return text;
    // What the spreadsheet was given is the name as the table holds it.
    const QString old = tableCell(field, start, nullptr);
    if (text == old)
        return text;
    const auto name = unescaped(text);
    if (name && storesAsShown(*name, showName(start, field.offset)))
        return text;
    // A name unchanged is never judged so: it may be a name that only
    // looks misread.
    if (const auto meant = textBeforeMisreading(text))
        throw MisreadCellError(text, *meant);
    if (!name || !spreadsheetMayReadOtherwise(old))
        return text;
    throw EditorError(QStringLiteral("a spreadsheet may have read '%1' as something else, so '%2' is not stored: "
                                     "use the .xlsx table (mgi table -o OUT.xlsx), or --names-as-given to store it")
                          .arg(old, text));
}

QString bytesCellProblem(const QString &cell)
{
    if (spreadsheetWroteANumber(cell))
        return QStringLiteral("wants 800 hexadecimal digits, and a spreadsheet read these as a number: "
                              "use the .xlsx table (mgi table -o OUT.xlsx)");
    return QStringLiteral("wants 800 hexadecimal digits");
}

namespace {

// A code cell as the code it starts with: "0A", "0A Scimitar", and "3" for
// the "03" a spreadsheet took for a number.
std::optional<qint32> leadingCode(const QString &cell)
{
    if (cell.size() == 1)
        return HexToCode(u'0' + cell);
    if (cell.size() == 2 || (cell.size() > 2 && cell[2] == u' '))
        return HexToCode(cell);
    return std::nullopt;
}

} // namespace

std::optional<FieldChange> cellChange(const RecordField &field, const QString &cell, const ItemRecord &record,
                                      const Names *names, OutOfRange outOfRange)
{
    if (cell == tableCell(field, record, names))
        return std::nullopt;
    const KindDescriptor &kind = kindOf(field);
    switch (kind.form()) {
    case ValueForm::Text: {
        const auto text = unescaped(cell);
        if (!text)
            throw EditorError(QStringLiteral("a backslash begins \\\\ or \\xHH only"));
        if (storesAsShown(*text, showName(record, field.offset)))
            return std::nullopt;
        return checkedChange(field, *text, names);
    }
    case ValueForm::Choice:
        if (cell.isEmpty())
            throw EditorError(
                QStringLiteral("empty only where the bytes hold no %1 0 to %2").arg(kind.name()).arg(kind.largest()));
        break;
    case ValueForm::Code:
        // Tables made before bare codes were written in hexadecimal in every
        // list hold a decimal list's code no line has in decimal ("16"): the
        // code of the row's own bytes so written is that code, unchanged.
        if (codedListOf(field)->form == CodeForm::Decimal && cell == QString::number(fileByteOf(record[field.offset])))
            return std::nullopt;
        // A line the list shows for a code is that code, whatever its first
        // two characters read as: a decimal list shows "13 ..." for 3.
        if (names) {
            const CodedList &list = *codedListOf(field);
            for (int code = 0; code < 256; ++code) {
                const QString *line = names->shown.line(list, quint8(code));
                if (line && escaped(*line) == cell)
                    return code == fileByteOf(record[field.offset]) ? std::nullopt
                                                                    : std::optional(FieldChange{&field, {}, code});
            }
        }
        if (const auto code = leadingCode(cell)) {
            if (*code == fileByteOf(record[field.offset]))
                return std::nullopt;
            return FieldChange{&field, {}, *code};
        }
        break;
    case ValueForm::Number:
    case ValueForm::YesNo:
        break;
    }
    FieldChange change = checkedChange(field, cell, names, outOfRange);
    // A value written another way than the table writes it ("0042", "TRUE",
    // as spreadsheets rewrite them) that shows what the record shows is no
    // change: the bytes stay as they are.
    ItemRecord changed = record;
    applyChange(change, changed);
    if (tableCell(field, changed, names) == tableCell(field, record, names))
        return std::nullopt;
    return change;
}
