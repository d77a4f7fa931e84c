#include "cli/ShownRecord.h"

#include "lists/CodedLists.h"

QJsonValue shownValue(const RecordField &field, const ItemRecord &record, const Names *names)
{
    if (const auto number = numberKind(field.kind))
        return shownNumber(*number, record, field.offset);
    switch (field.kind) {
    case FieldKind::Name:
        return showName(record, field.offset);
    case FieldKind::Quality:
        if (const auto choice = shownQuality(record, field.offset))
            return *choice;
        return QJsonValue::Null;
    case FieldKind::Flag:
        // A fresh window's box is clear, and stays so for any other byte.
        return shownFlag(record, field.offset).value_or(false);
    case FieldKind::Code: {
        const quint8 code = fileByteOf(record[field.offset]);
        const QString *line = names ? names->shown.line(*codedListOf(field), code) : nullptr;
        return QJsonObject{{QStringLiteral("code"), int(code)},
                           {QStringLiteral("name"), line ? QJsonValue(nameOfLine(*line)) : QJsonValue(QJsonValue::Null)}};
    }
    default:
        break;
    }
    return QJsonValue::Null;
}

ShownRecord showRecord(const ItemRecord &record, const Names *names)
{
    ShownRecord shown;
    for (const RecordField *field : fieldsInWindowOrder())
        (field->kind == FieldKind::Code ? shown.codes : shown.fields)
            .insert(field->name(), shownValue(*field, record, names));
    return shown;
}
