/*
 * Converts a record to and from its JSON form. itemJson writes the format tag, the shown fields
 * and codes, and the file bytes as hexadecimal. recordFromJson parses such a text, starts from its
 * bytes or a value-initialized record, and stores only the fields and codes that differ from what
 * those bytes show. Every member is checked and turned into a FieldChange first, so an error
 * throws an EditorError before the record is touched, with the key path in front of its message.
 */
#include "cli/ItemJson.h"

#include "base/EditorError.h"
#include "cli/FieldChange.h"
#include "record/ItemRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw EditorError(why);
}

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    // An undefined value, as value() gives for a missing key, is called "nothing".
    return QStringLiteral("nothing");
}

[[noreturn]] void wrongType(const QString &key, const QString &wanted, const QJsonValue &value)
{
    refuse(QStringLiteral("%1: wants %2, not %3").arg(key, wanted, typeName(value)));
}

qint64 integerOf(const QString &key, const QJsonValue &value, qint64 largest)
{
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number))
        wrongType(key, QStringLiteral("an integer"), value);
    // 2.5 was refused above as no integer; -1 or largest + 1 is refused here as out of range.
    if (number < 0 || number > double(largest))
        refuse(key + QStringLiteral(": ") + notInRange(QString::number(number, 'f', 0), largest));
    return qint64(number);
}

QString lineAndColumn(const QByteArray &json, qsizetype offset)
{
    const QByteArray before = json.left(offset);
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

ItemRecord startingBytes(const QJsonObject &object)
{
    ItemRecord record{};
    // Without "bytes" every byte starts from the value-initialized record.
    if (!object.contains("bytes"))
        return record;
    const QJsonValue value = object.value("bytes");
    if (!value.isString())
        wrongType(QStringLiteral("bytes"), QStringLiteral("a string of 800 hexadecimal digits"), value);
    const QString hex = value.toString();
    // Anchored at both ends: exactly 800 digits in either case, nothing before or after them.
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{800}$"));
    if (!hexDigits.match(hex).hasMatch())
        refuse(QStringLiteral("bytes: wants 800 hexadecimal digits, not %1 characters of text").arg(hex.size()));
    return recordFromBytes(QByteArray::fromHex(hex.toLatin1()));
}

// The value as the text a control would hold, or empty when it is the one shown.
std::optional<QString> fieldText(const RecordField &key, const QJsonValue &value, const QJsonValue &shown)
{
    const QString name = key.name();
    const KindDescriptor &kind = kindOf(key);
    switch (kind.form()) {
    case ValueForm::Text:
        if (!value.isString())
            wrongType(name, QStringLiteral("a string"), value);
        break;
    case ValueForm::Choice:
        // A Choice shown as null has no valid byte; null is taken only there, and it leaves that
        // byte as it is.
        if (value.isNull()) {
            // No button checked keeps the byte: only where none shows.
            if (!shown.isNull())
                refuse(QStringLiteral("%1: null only where the bytes hold no %2 0 to %3")
                           .arg(name, kind.name())
                           .arg(kind.largest()));
            return std::nullopt;
        }
        // Called only to check the type and range; the text is made further down.
        integerOf(name, value, kind.largest());
        break;
    case ValueForm::YesNo:
        if (!value.isBool())
            wrongType(name, QStringLiteral("true or false"), value);
        break;
    case ValueForm::Number:
        integerOf(name, value, kind.largest());
        break;
    // recordFromJson sends coded keys along their own path, so nothing is checked here.
    case ValueForm::Code:
        // Codes have a section of their own.
        break;
    }
    // A value equal to what the starting bytes show gives no change, so those bytes stay exactly
    // as given.
    if (value == shown)
        return std::nullopt;
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Checked above as an integer, so the conversion loses nothing: 7.0 becomes "7".
    return QString::number(qint64(value.toDouble()));
}

void checkMembers(const QJsonObject &object, const QString &where, const QStringList &allowed)
{
    // where prefixes the message: empty at the top level, a key's name and ": " inside a code.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.contains(it.key()))
            refuse(QStringLiteral("%1unknown key \"%2\"").arg(where, it.key()));
}

} // namespace

QJsonObject itemJson(const ItemRecord &record, const ShownRecord &shown)
{
    return QJsonObject{{"format", QString::fromLatin1(itemJsonFormat)},
                       {"fields", shown.fields},
                       {"codes", shown.codes},
                       {"bytes", QString::fromLatin1(fileBytesOf(record).toHex())}};
}

ItemRecord recordFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("%1: %2").arg(lineAndColumn(json, error.offset), error.errorString()));
    if (!document.isObject())
        refuse(QStringLiteral("line 1: wants a JSON object"));
    const QJsonObject object = document.object();
    checkMembers(object, QString(), {"format", "fields", "codes", "bytes"});
    const QJsonValue format = object.value("format");
    // Any format but the exact string is refused, and the message quotes a string or else names
    // the value's type.
    if (format != QJsonValue(QString::fromLatin1(itemJsonFormat)))
        refuse(QStringLiteral("format: wants \"%1\", not %2")
                   .arg(QLatin1String(itemJsonFormat),
                        format.isString() ? u'"' + format.toString() + u'"' : typeName(format)));

    ItemRecord record = startingBytes(object);
    // Shown without names, so codes are compared by their numbers alone.
    const ShownRecord shown = showRecord(record, nullptr);

    // Every value is checked before the first is stored.
    QList<FieldChange> changes;
    // Fields are read before codes, and a missing section is skipped.
    for (const char *section : {"fields", "codes"}) {
        const QJsonValue value = object.value(QLatin1String(section));
        if (value.isUndefined())
            continue;
        if (!value.isObject())
            wrongType(QLatin1String(section), QStringLiteral("an object"), value);
        const QJsonObject members = value.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            const RecordField *key = findRecordField(it.key());
            // A key belongs under "fields" when it is not coded and under "codes" when it is; in
            // the other section it counts as unknown.
            const bool inItsSection = key && !key->isCoded() == (section == QLatin1String("fields"));
            if (!inItsSection)
                refuse(QStringLiteral("%1: unknown key \"%2\"").arg(QLatin1String(section), it.key()));
            const QString name = key->name();
            if (!key->isCoded()) {
                if (const auto text = fieldText(*key, it.value(), shown.value(*key))) {
                    try {
                        // Without names, checkedChange takes the text as the window's control
                        // would; its message gets the key's name in front.
                        changes.append(checkedChange(*key, *text, nullptr));
                    } catch (const EditorError &error) {
                        refuse(name + QStringLiteral(": ") + error.message());
                    }
                }
                continue;
            }
            if (!it.value().isObject())
                wrongType(name, QStringLiteral("an object {\"code\": N, \"name\": ...}"), it.value());
            const QJsonObject code = it.value().toObject();
            // A code entry may hold only "code" and "name"; "name" has to be a string or null when
            // present.
            checkMembers(code, name + QStringLiteral(": "), {"code", "name"});
            const QJsonValue lineName = code.value("name");
            if (!lineName.isUndefined() && !lineName.isNull() && !lineName.isString())
                wrongType(name + QStringLiteral(".name"), QStringLiteral("a string or null"), lineName);
            if (!code.contains("code"))
                refuse(QStringLiteral("%1: wants a \"code\"").arg(name));
            // A code is one byte, 0 to 255.
            const qint64 number = integerOf(name + QStringLiteral(".code"), code.value("code"), 255);
            // A code equal to the shown one gives no change, just as a field's value does.
            if (number != shown.value(*key).toObject().value("code").toInt())
                changes.append(FieldChange{key, {}, qint32(number)});
        }
    }
    // Applied only after every member has passed its checks.
    for (const FieldChange &change : changes)
        applyChange(change, record);
    return record;
}
