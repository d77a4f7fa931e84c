#pragma once

#include "cli/NameSource.h"
#include "lists/CodedLists.h"
#include "record/ItemRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// The text as QJsonDocument writes a string, quotes included: `"`, `\` and
// the control characters below U+0020 escaped, everything else in UTF-8.
void appendJsonString(QByteArray &out, QStringView text);

// The lines of `mgi show --json`, made straight into UTF-8: for each record
// the bytes jsonLine() gives of {"file", "fields", "codes"} of showRecord(),
// members in the order a QJsonObject keeps them (by key), without the
// objects and the allocations that building them costs.
class ShownJsonWriter
{
public:
    explicit ShownJsonWriter(const Names *names);

    void appendLine(QByteArray &out, const QString &file, const ItemRecord &record);

private:
    struct JsonValueForm;

    const Names *m_names;
    // Each {"code": N, "name": ...}, made when it is first asked for.
    PerListCode<QByteArray> m_codeValues;
};
