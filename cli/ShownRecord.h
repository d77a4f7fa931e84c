#pragma once

#include "cli/NameSource.h"
#include "lists/CodedLists.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// What the main window shows in the field after a Load, read from the core
// and handed to the visitor in the form its kind has it:
//   number(qint64)
//   name(QString)                     the name box's text
//   quality(std::optional<int>)       none: no button would be checked
//   flag(bool)                        a fresh window's box is clear, and
//                                     stays so for any byte but 1
//   code(const CodedList &, quint8 code, const QString *line)
//                                     the line its list shows, null when no
//                                     line has the code (or there are no names)
// The text, the JSON and the table's cells are forms of this one reading.
template <typename Visitor>
decltype(auto) visitShown(const RecordField &field, const ItemRecord &record, const Names *names, Visitor &&visitor)
{
    const int at = field.offset;
    if (const auto number = numberKind(field.kind))
        return visitor.number(shownNumber(*number, record, at));
    switch (field.kind) {
    case FieldKind::Name:
        return visitor.name(showName(record, at));
    case FieldKind::Quality:
        return visitor.quality(shownQuality(record, at));
    case FieldKind::Flag:
        return visitor.flag(shownFlag(record, at).value_or(false));
    default:
        break;
    }
    // The one kind left: every field that is no number, name or choice is a code.
    const CodedList &list = *codedListOf(field);
    const quint8 code = fileByteOf(record[at]);
    return visitor.code(list, code, names ? names->shown.line(list, code) : nullptr);
}

// What the main window shows of a record after a Load, in its JSON form, so
// that text, JSON, diff and import compare one thing: numbers as numbers,
// names as strings, Quality a number or null (no button checked), Identified
// a boolean, a coded list {"code": N, "name": ...} with the name null when no
// line of the list has the code.
struct ShownRecord
{
    QJsonObject fields;
    QJsonObject codes;

    QJsonValue value(const RecordField &field) const
    {
        const QString key = field.name();
        return field.kind == FieldKind::Code ? codes.value(key) : fields.value(key);
    }
};

// As a window that has shown nothing before shows the record. Without names
// every code's name is null.
ShownRecord showRecord(const ItemRecord &record, const Names *names);

// The field's value as the window shows it, in its JSON form.
QJsonValue shownValue(const RecordField &field, const ItemRecord &record, const Names *names);
