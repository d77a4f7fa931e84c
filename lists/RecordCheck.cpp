#include "lists/RecordCheck.h"

#include "lists/ListCodes.h"
#include "lists/LoadSaveRoundTrip.h"
#include "record/KindDescriptors.h"

namespace {

struct Bounds
{
    Field minimum;
    Field maximum;
};

constexpr Bounds bounds[] = {
    {Field::MinDmg, Field::MaxDmg},
    {Field::Dur, Field::MaxDur},
    {Field::Charges, Field::MaxCharges},
    {Field::MinAddDmg, Field::MaxAddDmg},
};

qint64 shown(Field id, const ItemRecord &record)
{
    const RecordField &field = recordField(id);
    return shownNumber(*numberKind(field.kind), record, field.offset);
}

QString bytesText(const ItemRecord &record, int offset, int width)
{
    QStringList bytes;
    for (int i = offset; i < offset + width; ++i)
        bytes += QStringLiteral("%1").arg(fileByteOf(record[i]), 2, 16, QLatin1Char('0')).toUpper();
    return bytes.join(u' ');
}

} // namespace

std::vector<RecordFinding> checkRecord(const ItemRecord &record, const ShownLines *lines)
{
    std::vector<RecordFinding> findings;
    for (const Bounds &pair : bounds) {
        const qint64 low = shown(pair.minimum, record);
        const qint64 high = shown(pair.maximum, record);
        if (low > high)
            findings.push_back(
                {&recordField(pair.minimum),
                 QStringLiteral("%1 is above %2 %3").arg(low).arg(recordField(pair.maximum).name()).arg(high)});
    }

    const ItemRecord saved = afterLoadAndSave(record, lines);
    for (const RecordField *field : fieldsInWindowOrder()) {
        const int at = field->offset;
        const KindDescriptor &kind = kindOf(*field);
        if (const QString finding = kind.finding(record, *field); !finding.isEmpty())
            findings.push_back({field, finding});
        if (const CodedList *list = codedListOf(*field)) {
            const quint8 code = fileByteOf(record[at]);
            if (lines && !lines->line(*list, code))
                findings.push_back({field, QStringLiteral("code %1 is on no line of its list: the window shows "
                                                          "nothing for it")
                                               .arg(CodeToHex(code))});
        }
        // A name's bytes after its zero are never written.
        const int width = kind.endsAtZero() ? 0 : field->width();
        if (width > 0 && bytesText(record, at, width) != bytesText(saved, at, width))
            findings.push_back(
                {field,
                 QStringLiteral("a Load and Save change bytes %1: %2 to %3 (%4)")
                     .arg(width == 1 ? QString::number(at) : QStringLiteral("%1..%2").arg(at).arg(at + width - 1))
                     .arg(bytesText(record, at, width), bytesText(saved, at, width), kind.whyASaveChanges())});
    }
    return findings;
}
