/*
 * Compares two records first by their shown values, field by field in the window's order, marking
 * the record bytes that each differing field covers, and then byte by byte for whatever no listed
 * field covers. diffText and diffJson render the same RecordDiff, so both always list the same
 * keys and runs.
 */
#include "cli/RecordDiff.h"

#include "cli/RecordText.h"
#include "lists/CodedLists.h"

#include <QJsonArray>

#include <array>

namespace {

// The bytes a field's shown value stands for: a name's text and its zero.
int extentOf(const RecordField &key, const ShownRecord &a, const ShownRecord &b)
{
    // A field ending at a zero covers the longer of the two shown texts plus one for its zero:
    // "ab" against "abcd" covers 5 bytes from the field's offset.
    if (kindOf(key).endsAtZero())
        return int(std::max(a.value(key).toString().size(), b.value(key).toString().size())) + 1;
    return key.width();
}

} // namespace

RecordDiff diffRecords(const ItemRecord &a, const ShownRecord &shownA, const ItemRecord &b, const ShownRecord &shownB)
{
    RecordDiff diff;
    std::array<bool, itemRecordSize> explained{};
    for (const RecordField *key : fieldsInWindowOrder()) {
        if (shownA.value(*key) == shownB.value(*key))
            continue;
        diff.keys.append(key);
        // The end is clamped to itemRecordSize, so a long name near the record's end cannot mark
        // past the array.
        const int end = std::min(key->offset + extentOf(*key, shownA, shownB), itemRecordSize);
        for (int i = key->offset; i < end; ++i)
            explained[i] = true;
    }
    for (int i = 0; i < itemRecordSize; ++i) {
        // Bytes inside a differing field are skipped, so a single change is never reported twice.
        if (explained[i] || fileByteOf(a[i]) == fileByteOf(b[i]))
            continue;
        // A byte right after the last run's end extends that run: differing bytes 0, 1, 2, 3 and
        // 17 give the runs {0,3} and {17,17}.
        if (!diff.otherBytes.isEmpty() && diff.otherBytes.constLast().second == i - 1)
            diff.otherBytes.last().second = i;
        else
            diff.otherBytes.append({i, i});
    }
    return diff;
}

QString diffText(const RecordDiff &diff, const ShownRecord &shownA, const ShownRecord &shownB)
{
    QString text;
    const int width = keyColumnWidth();
    // The widest A text, so that every "->" lines up in one column; a negative width in arg() pads
    // on the right.
    qsizetype valueWidth = 0;
    for (const RecordField *key : diff.keys)
        valueWidth = std::max(valueWidth, valueText(*key, shownA.value(*key)).size());
    for (const RecordField *key : diff.keys)
        text += QStringLiteral("%1  %2  ->  %3\n")
                    .arg(key->name(), -width)
                    .arg(valueText(*key, shownA.value(*key)), -int(valueWidth))
                    .arg(valueText(*key, shownB.value(*key)));
    if (!diff.otherBytes.isEmpty()) {
        QStringList runs;
        for (const auto &[first, last] : diff.otherBytes)
            runs += first == last ? QString::number(first) : QStringLiteral("%1..%2").arg(first).arg(last);
        text += QStringLiteral("other bytes: ") + runs.join(QStringLiteral(", ")) + u'\n';
    }
    return text;
}

QJsonObject diffJson(const RecordDiff &diff, const ShownRecord &shownA, const ShownRecord &shownB)
{
    QJsonArray fields;
    for (const RecordField *key : diff.keys)
        fields.append(QJsonObject{{"key", key->name()}, {"a", shownA.value(*key)}, {"b", shownB.value(*key)}});
    QJsonArray bytes;
    for (const auto &[first, last] : diff.otherBytes)
        bytes.append(QJsonArray{first, last});
    return QJsonObject{{"fields", fields}, {"otherBytes", bytes}};
}
