#include "cli/TableCells.h"

#include "base/EditorError.h"
#include "cli/Csv.h"
#include "cli/Output.h"
#include "cli/ShownRecord.h"
#include "lists/CodedLists.h"
#include "lists/ListCodes.h"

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
    QString name(const QString &text) const { return escaped(text); }
    QString quality(std::optional<int> choice) const
    {
        return choice ? QString::fromLatin1(qualityNames[*choice]) : QString();
    }
    QString flag(bool checked) const { return checked ? QStringLiteral("true") : QStringLiteral("false"); }
    QString code(const CodedList &list, quint8 code, const QString *line) const
    {
        return line ? escaped(*line) : list.codeText(code);
    }
};

} // namespace

QString tableCell(const RecordField &field, const ItemRecord &record, const Names *names)
{
    return visitShown(field, record, names, CellForm());
}

TableRowWriter::TableRowWriter(const Names *names, char separator)
    : m_names(names)
    , m_separator(separator)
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
    void name(const QString &text) const
    {
        QByteArray &cell = writer.m_scratch;
        cell.truncate(0);
        appendEscapedUtf8(cell, text);
        row.appendUtf8(cell);
    }
    void quality(std::optional<int> choice) const { row.appendUtf8(choice ? qualityNames[*choice] : ""); }
    void flag(bool checked) const { row.appendUtf8(checked ? "true" : "false"); }
    void code(const CodedList &list, quint8 code, const QString *line) const
    {
        QByteArray &cell = writer.m_codeCells(list, code);
        if (cell.isNull())
            cell = CellForm().code(list, code, line).toUtf8();
        row.appendUtf8(cell);
    }
};

void TableRowWriter::appendRow(QByteArray &out, const QString &file, const ItemRecord &record)
{
    const auto fields = fieldsInWindowOrder();
    CsvRowWriter row(out, qsizetype(fields.size()) + 2, m_separator);
    row.append(file);
    for (const RecordField *field : fields)
        visitShown(*field, record, m_names, RowForm{*this, row});
    // The 800 digits want no QString and its encoding: each byte's two
    // come from a table.
    static constexpr auto digitPairs = [] {
        constexpr char digits[] = "0123456789ABCDEF";
        std::array<std::array<char, 2>, 256> pairs{};
        for (std::size_t byte = 0; byte < 256; ++byte)
            pairs[byte] = {digits[byte >> 4], digits[byte & 0xF]};
        return pairs;
    }();
    QByteArray &hex = m_scratch;
    hex.resize(2 * itemRecordSize);
    char *to = hex.data();
    for (const qint32 entry : record) {
        std::memcpy(to, digitPairs[fileByteOf(entry)].data(), 2);
        to += 2;
    }
    row.appendUtf8(hex);
    row.end();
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
    switch (field.kind) {
    case FieldKind::Name: {
        const auto text = unescaped(cell);
        if (!text)
            throw EditorError(QStringLiteral("a backslash begins \\\\ or \\xHH only"));
        if (*text == showName(record, field.offset))
            return std::nullopt;
        return checkedChange(field, *text, names);
    }
    case FieldKind::Quality:
        if (cell.isEmpty())
            throw EditorError(QStringLiteral("empty only where the bytes hold no quality 0 to 2"));
        break;
    case FieldKind::Code:
        if (const auto code = leadingCode(cell)) {
            if (*code == fileByteOf(record[field.offset]))
                return std::nullopt;
            return FieldChange{&field, {}, *code};
        }
        break;
    default:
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
