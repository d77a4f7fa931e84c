// Any bytes as the JSON form that `mgi import` reads. Either the import
// refuses with a message, before anything could be written, or it gives a
// record whose export reads back to the same record and shows every field
// and code the input gave with the value the input gave it.

#include "base/EditorError.h"
#include "cli/ItemJson.h"
#include "cli/ShownRecord.h"
#include "record/CharacterSet.h"
#include "record/ItemRecord.h"
#include "tests/fuzz/FuzzInput.h"

#include <QJsonDocument>

namespace {

QJsonObject exportOf(const ItemRecord &record)
{
    return itemJson(record, showRecord(record, nullptr));
}

// A name with no zero in its 64 bytes runs on into the fields after it, so
// storing those changes what it shows; such a name is not held to its input.
bool runsOn(const RecordField &key, const QJsonValue &value)
{
    return key.kind == FieldKind::Name && value.toString().size() >= 64;
}

void checkGivenValues(const QJsonObject &input, const QJsonObject &exported)
{
    for (const char *section : {"fields", "codes"}) {
        const QJsonObject given = input.value(QLatin1String(section)).toObject();
        const QJsonObject shown = exported.value(QLatin1String(section)).toObject();
        for (auto it = given.begin(); it != given.end(); ++it) {
            const RecordField *key = findRecordField(it.key());
            if (!key)
                fuzzFailure("an unknown key was taken", it.key());
            const QJsonValue now = shown.value(it.key());
            if (runsOn(*key, it.value()) || runsOn(*key, now))
                continue;
            // U+0080 to U+009F are taken as the bytes of their codes, which
            // then show as their own characters.
            const QJsonValue given = key->kind == FieldKind::Name
                                         ? QJsonValue(textOfBytes(storedText(it.value().toString()).bytes))
                                         : it.value();
            const bool same =
                key->isCoded() ? it.value().toObject().value("code") == now.toObject().value("code") : given == now;
            if (!same)
                fuzzFailure("a given value does not show after the import", it.key());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    ItemRecord record;
    try {
        record = recordFromJson(json);
    } catch (const EditorError &error) {
        if (error.message().isEmpty())
            fuzzFailure("an import failed without a message");
        return 0;
    }
    for (qint32 entry : record)
        if (entry != fileByteOf(entry))
            fuzzFailure("an imported entry is no byte", QString::number(entry));

    const QJsonObject exported = exportOf(record);
    checkGivenValues(QJsonDocument::fromJson(json).object(), exported);
    ItemRecord again;
    try {
        again = recordFromJson(QJsonDocument(exported).toJson());
    } catch (const EditorError &error) {
        fuzzFailure("an export does not import", error.message());
    }
    if (fileBytesOf(again) != fileBytesOf(record))
        fuzzFailure("an export imports to other bytes", QString::fromLatin1(fileBytesOf(record).toHex()));
    return 0;
}
