#include "cli/FieldChange.h"

#include "base/EditorError.h"
#include "lists/CodedLists.h"
#include "lists/ListCodes.h"

namespace {

// The caller says which key and value it was.
[[noreturn]] void refuse(const RecordField &, const QString &why)
{
    throw EditorError(why);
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
        // A line stands for the code the list shows it for (a decimal line
        // "13" for 3), else for what its first two characters read as.
        auto lineCode = names->shown.codeOf(*codedListOf(key), &line);
        if (!lineCode)
            lineCode = HexToCode(line);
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
    // A name a letter long is in most lines: the first few say enough.
    constexpr qsizetype candidatesSaid = 5;
    if (candidates.size() > candidatesSaid)
        why += QStringLiteral("; candidates: %1 and %2 more")
                   .arg(candidates.first(candidatesSaid).join(QStringLiteral(", ")))
                   .arg(candidates.size() - candidatesSaid);
    else if (!candidates.isEmpty())
        why += QStringLiteral("; candidates: ") + candidates.join(QStringLiteral(", "));
    // A byte typed in decimal, as a decimal list's lines might suggest.
    bool isNumber = false;
    const uint number = value.toUInt(&isNumber);
    if (isNumber && number <= 255 && candidates.isEmpty())
        why += QStringLiteral("; a code is two hexadecimal digits: %1 for %2").arg(CodeToHex(int(number))).arg(number);
    refuse(key, why);
}

} // namespace

FieldChange checkedChange(const RecordField &key, const QString &value, const Names *names, OutOfRange outOfRange)
{
    if (codedListOf(key))
        return codeChange(key, value, names);
    const FieldEntry entry = kindOf(key).parse(value, outOfRange);
    return {&key, entry.text, entry.choice};
}

void applyChange(const FieldChange &change, ItemRecord &record)
{
    const RecordField &key = *change.key;
    kindOf(key).storeEntry(FieldEntry{change.text, change.value}, record, key.offset);
}
