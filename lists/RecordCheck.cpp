#include "lists/RecordCheck.h"

#include "lists/LoadSaveRoundTrip.h"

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

QString whyASaveChanges(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SixtyFourths:
        return QStringLiteral("the fraction bits are saved as 0");
    case FieldKind::Absorbed:
        return QStringLiteral("the amount is saved in its other form");
    case FieldKind::Flag:
        return QStringLiteral("the box saves 0 or 1");
    case FieldKind::Code:
        return QStringLiteral("the list's line saves another code");
    default:
        break;
    }
    return QStringLiteral("its box shows it otherwise");
}

} // namespace

std::vector<RecordFinding> checkRecord(const ItemRecord &record, const ShownLines *lines)
{
    std::vector<RecordFinding> findings;
    for (const Bounds &pair : bounds) {
        const qint64 low = shown(pair.minimum, record);
        const qint64 high = shown(pair.maximum, record);
        if (low > high)
            findings.push_back({&recordField(pair.minimum), QStringLiteral("%1 is above %2 %3")
                                                                .arg(low)
                                                                .arg(recordField(pair.maximum).name())
                                                                .arg(high)});
    }

    const ItemRecord saved = afterLoadAndSave(record, lines);
    for (const RecordField *field : fieldsInWindowOrder()) {
        const int at = field->offset;
        const int byte = fileByteOf(record[at]);
        switch (field->kind) {
        case FieldKind::Quality:
            if (!shownQuality(record, at))
                findings.push_back({field, QStringLiteral("%1 is not 0, 1 or 2: no button shows it").arg(byte)});
            break;
        case FieldKind::Flag:
            if (!shownFlag(record, at))
                findings.push_back({field, QStringLiteral("%1 is not 0 or 1: the box shows it clear").arg(byte)});
            break;
        case FieldKind::Name: {
            bool ended = false;
            for (int i = at; i < at + field->width() && !ended; ++i)
                ended = fileByteOf(record[i]) == 0;
            if (!ended)
                findings.push_back({field, QStringLiteral("no closing zero in bytes %1 to %2: the name runs on into "
                                                          "the bytes after it")
                                               .arg(at)
                                               .arg(at + field->width() - 1)});
            break;
        }
        case FieldKind::Code:
            if (lines && !lines->line(*codedListOf(*field), quint8(byte)))
                findings.push_back({field, QStringLiteral("code %1 is on no line of its list: the window shows "
                                                          "nothing for it")
                                               .arg(codedListOf(*field)->codeText(byte))});
            break;
        default:
            break;
        }
        // A name's bytes after its zero are never written.
        const int width = field->kind == FieldKind::Name ? 0 : field->width();
        if (width > 0 && bytesText(record, at, width) != bytesText(saved, at, width))
            findings.push_back({field, QStringLiteral("a Load and Save change bytes %1: %2 to %3 (%4)")
                                           .arg(width == 1 ? QString::number(at)
                                                           : QStringLiteral("%1..%2").arg(at).arg(at + width - 1))
                                           .arg(bytesText(record, at, width), bytesText(saved, at, width),
                                                whyASaveChanges(field->kind))});
    }
    return findings;
}
