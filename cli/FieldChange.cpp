#include "cli/FieldChange.h"

#include "cli/ShownRecord.h"
#include "lists/ListCodes.h"
#include "record/EditorError.h"
#include "record/FieldKinds.h"
#include "record/TextToInt.h"

namespace {

// The caller says which key and value it was.
[[noreturn]] void refuse(const FieldKey &, const QString &why)
{
    throw EditorError(why);
}

FieldChange nameChange(const FieldKey &key, const QString &value)
{
    if (value.size() > longestName)
        refuse(key, QStringLiteral("a name takes at most %1 characters, this one has %2").arg(longestName).arg(value.size()));
    for (QChar c : value)
        if (c.unicode() > 0xFF || c.unicode() == 0)
            refuse(key, QStringLiteral("a name takes Latin-1 characters other than the zero only, not U+%1")
                            .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
    return {&key, value, 0};
}

FieldChange numberChange(const FieldKey &key, const QString &value)
{
    // Absorbed takes "0" as it stands and converts anything else, as Save does.
    if (!(key.field->kind == FieldKind::Absorbed && value == u"0"))
        TextToInt(value); // throws the boxes' own message
    return {&key, value, 0};
}

FieldChange qualityChange(const FieldKey &key, const QString &value)
{
    static const QStringList names{"normal", "magic", "unique"};
    const qsizetype byName = names.indexOf(value.toLower());
    if (byName >= 0)
        return {&key, {}, qint32(byName)};
    if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'2')
        return {&key, {}, value[0].unicode() - u'0'};
    refuse(key, QStringLiteral("'%1' is not 0, 1, 2, normal, magic or unique").arg(value));
}

FieldChange flagChange(const FieldKey &key, const QString &value)
{
    const QString lower = value.toLower();
    if (lower == u"1" || lower == u"true")
        return {&key, {}, 1};
    if (lower == u"0" || lower == u"false")
        return {&key, {}, 0};
    refuse(key, QStringLiteral("'%1' is not 0, 1, false or true").arg(value));
}

FieldChange codeChange(const FieldKey &key, const QString &value, const ItemSession *names)
{
    // A code is two code digits and nothing else; any longer text is a name.
    if (value.size() == 2)
        if (const auto code = HexToCode(value))
            return {&key, {}, *code};
    if (!names)
        refuse(key, QStringLiteral("'%1' is not a code, and without a name list no name can be looked up").arg(value));

    const LineRange range = fillRange(*key.list, names->markers());
    const LineList &lines = names->nameList();
    QStringList exact;
    QStringList near;
    qint32 code = 0;
    for (qint64 i = std::max<qint64>(range.first, 0); i <= std::min<qint64>(range.last, lines.count() - 1); ++i) {
        const QString &line = lines.line(i);
        const auto lineCode = HexToCode(line);
        if (!lineCode)
            continue;
        const QString name = nameOfLine(line);
        if (name.compare(value, Qt::CaseInsensitive) == 0) {
            exact += line;
            code = *lineCode;
        } else if (name.contains(value, Qt::CaseInsensitive)) {
            near += line;
        }
    }
    if (exact.size() == 1)
        return {&key, {}, code};
    const QStringList &candidates = exact.isEmpty() ? near : exact;
    QString why = exact.isEmpty() ? QStringLiteral("no line is named '%1'").arg(value)
                                  : QStringLiteral("%1 lines are named '%2'").arg(exact.size()).arg(value);
    if (!candidates.isEmpty())
        why += QStringLiteral("; candidates: ") + candidates.join(QStringLiteral(", "));
    refuse(key, why);
}

} // namespace

FieldChange checkedChange(const FieldKey &key, const QString &value, const ItemSession *names)
{
    if (key.list)
        return codeChange(key, value, names);
    switch (key.field->kind) {
    case FieldKind::Name:
        return nameChange(key, value);
    case FieldKind::Quality:
        return qualityChange(key, value);
    case FieldKind::Flag:
        return flagChange(key, value);
    default:
        return numberChange(key, value);
    }
}

void applyChange(const FieldChange &change, ItemRecord &record)
{
    const FieldKey &key = *change.key;
    if (key.list) {
        record[key.list->offset] = change.value;
        return;
    }
    switch (key.field->kind) {
    case FieldKind::Name:
        storeName(record, key.field->offset, change.text);
        break;
    case FieldKind::Quality:
    case FieldKind::Flag:
        record[key.field->offset] = change.value;
        break;
    default:
        storeNumber(key.field->kind, record, key.field->offset, change.text);
        break;
    }
}
