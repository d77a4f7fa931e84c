#include "lists/LoadSaveRoundTrip.h"

#include "lists/ListCodes.h"

ItemRecord afterLoadAndSave(const ItemRecord &record, const ShownLines *lines)
{
    ItemRecord saved = record;
    for (const RecordField *field : fieldsInWindowOrder()) {
        const int at = field->offset;
        if (const auto number = numberKind(field->kind)) {
            storeNumber(*number, saved, at, showNumber(*number, record, at));
            continue;
        }
        switch (field->kind) {
        case FieldKind::Name:
            storeName(saved, at, showName(record, at));
            break;
        case FieldKind::Quality:
            // With no button checked the byte stays.
            if (const auto choice = shownQuality(record, at))
                saved[at] = *choice;
            break;
        case FieldKind::Flag:
            // A box that showed nothing before is clear.
            saved[at] = shownFlag(record, at).value_or(false) ? 1 : 0;
            break;
        case FieldKind::Code:
            if (const QString *line = lines ? lines->line(*codedListOf(*field), fileByteOf(record[at])) : nullptr)
                if (const auto code = HexToCode(*line))
                    saved[at] = *code;
            break;
        default:
            break;
        }
    }
    return saved;
}
