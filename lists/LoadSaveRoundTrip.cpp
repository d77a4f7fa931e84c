#include "lists/LoadSaveRoundTrip.h"

#include "lists/ListCodes.h"
#include "record/KindDescriptors.h"

ItemRecord afterLoadAndSave(const ItemRecord &record, const ShownLines *lines)
{
    ItemRecord saved = record;
    for (const RecordField *field : fieldsInWindowOrder()) {
        const int at = field->offset;
        if (const CodedList *list = codedListOf(*field)) {
            if (const QString *line = lines ? lines->line(*list, fileByteOf(record[at])) : nullptr)
                if (const auto code = HexToCode(*line))
                    saved[at] = *code;
            continue;
        }
        const KindDescriptor &kind = kindOf(*field);
        kind.storeEntry(kind.entryAfterLoad(record, at), saved, at);
    }
    return saved;
}
