/*
 * Builds the JSON form of what the window shows. Each field goes through visitShown() with
 * JsonForm, which turns every kind of value into a QJsonValue. showRecord() puts the coded fields
 * into codes and the rest into fields, each keyed by the field's name.
 */
#include "cli/ShownRecord.h"

namespace {

struct JsonForm
{
    QJsonValue number(qint64 value) const { return value; }
    QJsonValue text(const QString &text) const { return text; }
    QJsonValue choice(std::optional<int> choice, std::span<const char *const>) const
    {
        return choice ? QJsonValue(*choice) : QJsonValue::Null;
    }
    QJsonValue yesNo(bool checked) const { return checked; }
    // A code becomes {"code": N, "name": …}, with the name null when no line was found for the
    // code.
    QJsonValue code(const CodedList &, quint8 code, const QString *line) const
    {
        return QJsonObject{
            {QStringLiteral("code"), int(code)},
            {QStringLiteral("name"), line ? QJsonValue(nameOfLine(*line)) : QJsonValue(QJsonValue::Null)}};
    }
};

} // namespace

QJsonValue shownValue(const RecordField &field, const ItemRecord &record, const Names *names)
{
    return visitShown(field, record, names, JsonForm());
}

ShownRecord showRecord(const ItemRecord &record, const Names *names)
{
    ShownRecord shown;
    for (const RecordField *field : fieldsInWindowOrder())
        (field->isCoded() ? shown.codes : shown.fields).insert(field->name(), shownValue(*field, record, names));
    return shown;
}
