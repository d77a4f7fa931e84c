#include "cli/TableCells.h"

#include "base/EditorError.h"
#include "cli/Output.h"
#include "lists/CodedLists.h"
#include "lists/ListCodes.h"

QStringList tableKeys()
{
    QStringList keys;
    for (const RecordField *field : fieldsInWindowOrder())
        keys += field->name();
    return keys;
}

QString tableCell(const RecordField &field, const ItemRecord &record, const Names *names)
{
    const int at = field.offset;
    if (const auto number = numberKind(field.kind))
        return showNumber(*number, record, at);
    switch (field.kind) {
    case FieldKind::Name:
        return escaped(showName(record, at));
    case FieldKind::Quality:
        if (const auto choice = shownQuality(record, at))
            return QLatin1String(qualityNames[*choice]);
        return QString();
    case FieldKind::Flag:
        return shownFlag(record, at).value_or(false) ? QStringLiteral("true") : QStringLiteral("false");
    case FieldKind::Code: {
        const CodedList &list = *codedListOf(field);
        const quint8 code = fileByteOf(record[at]);
        if (const QString *line = names ? names->shown.line(list, code) : nullptr)
            return escaped(*line);
        return list.codeText(code);
    }
    default:
        break;
    }
    return QString();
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
                                      const Names *names)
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
    FieldChange change = checkedChange(field, cell, names);
    // A value written another way than the table writes it ("0042", "TRUE",
    // as spreadsheets rewrite them) that shows what the record shows is no
    // change: the bytes stay as they are.
    ItemRecord changed = record;
    applyChange(change, changed);
    if (tableCell(field, changed, names) == tableCell(field, record, names))
        return std::nullopt;
    return change;
}
