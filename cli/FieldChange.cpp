#include "cli/FieldChange.h"

#include "lists/CodedLists.h"
#include "lists/ListCodes.h"
#include "base/EditorError.h"
#include "record/FieldKinds.h"
#include "record/TextToInt.h"

namespace {

// The caller says which key and value it was.
[[noreturn]] void refuse(const RecordField &, const QString &why)
{
    throw EditorError(why);
}

FieldChange nameChange(const RecordField &key, const QString &value)
{
    if (value.size() > longestName)
        refuse(key, QStringLiteral("a name takes at most %1 characters, this one has %2").arg(longestName).arg(value.size()));
    for (QChar c : value)
        if (c.unicode() > 0xFF || c.unicode() == 0)
            refuse(key, QStringLiteral("a name takes Latin-1 characters other than the zero only, not U+%1")
                            .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
    return {&key, value, 0};
}

FieldChange numberChange(const RecordField &key, const QString &value, OutOfRange outOfRange)
{
    // Absorbed takes "0" as it stands and converts anything else, as Save does.
    if (key.kind == FieldKind::Absorbed && value == u"0")
        return {&key, value, 0};
    const qint32 number = TextToInt(value); // throws the boxes' own message
    const qint64 largest = largestShown(*numberKind(key.kind));
    if (outOfRange == OutOfRange::Refused && (number < 0 || number > largest))
        refuse(key, notInRange(QString::number(number), largest));
    return {&key, value, 0};
}

FieldChange qualityChange(const RecordField &key, const QString &value)
{
    static const QStringList names{qualityNames[0], qualityNames[1], qualityNames[2]};
    const qsizetype byName = names.indexOf(value.toLower());
    if (byName >= 0)
        return {&key, {}, qint32(byName)};
    if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'2')
        return {&key, {}, value[0].unicode() - u'0'};
    refuse(key, QStringLiteral("'%1' is not 0, 1, 2, normal, magic or unique").arg(value));
}

FieldChange flagChange(const RecordField &key, const QString &value)
{
    const QString lower = value.toLower();
    if (lower == u"1" || lower == u"true")
        return {&key, {}, 1};
    if (lower == u"0" || lower == u"false")
        return {&key, {}, 0};
    refuse(key, QStringLiteral("'%1' is not 0, 1, false or true").arg(value));
}

FieldChange codeChange(const RecordField &key, const QString &value, const Names *names)
{
    // A code is two code digits and nothing else; any longer text is a name.
    if (value.size() == 2)
        if (const auto code = HexToCode(value))
            return {&key, {}, *code};
    if (!names)
        refuse(key, QStringLiteral("'%1' is not a code, and without a name list no name can be looked up").arg(value));

    const LineRange range = fillRange(*codedListOf(key), names->shown.markers());
    const LineList &lines = names->lines;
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

QString notInRange(const QString &number, qint64 largest)
{
    return QStringLiteral("%1 is not in 0 to %2").arg(number).arg(largest);
}

FieldChange checkedChange(const RecordField &key, const QString &value, const Names *names, OutOfRange outOfRange)
{
    switch (key.kind) {
    case FieldKind::Code:
        return codeChange(key, value, names);
    case FieldKind::Name:
        return nameChange(key, value);
    case FieldKind::Quality:
        return qualityChange(key, value);
    case FieldKind::Flag:
        return flagChange(key, value);
    default:
        return numberChange(key, value, outOfRange);
    }
}

void applyChange(const FieldChange &change, ItemRecord &record)
{
    const RecordField &key = *change.key;
    if (const auto number = numberKind(key.kind)) {
        storeNumber(*number, record, key.offset, change.text);
        return;
    }
    if (key.kind == FieldKind::Name)
        storeName(record, key.offset, change.text);
    else
        record[key.offset] = change.value;
}
