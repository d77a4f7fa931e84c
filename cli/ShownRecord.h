#pragma once

#include "cli/NameSource.h"
#include "lists/CodedLists.h"
#include "record/ItemRecord.h"
#include "record/KindDescriptors.h"
#include "record/RecordFields.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <span>

// What the main window shows in the field after a Load, read from its kind
// and handed to the visitor by the form of its value:
//   number(qint64)
//   text(QString)                     the name box's text
//   choice(std::optional<int>, names) none: no button would be checked
//   yesNo(bool)                       a fresh window's box is clear, and
//                                     stays so for any byte but 1
//   code(const CodedList &, quint8 code, const QString *line)
//                                     the line its list shows, null when no
//                                     line has the code (or there are no names)
// The text, the JSON and the table's cells are forms of this one reading.
template <typename Visitor>
decltype(auto) visitShown(const RecordField &field, const ItemRecord &record, const Names *names, Visitor &&visitor)
{
    const KindDescriptor &kind = kindOf(field);
    const ShownValue value = kind.shown(record, field.offset);
    switch (value.form) {
    case ValueForm::Number:
        return visitor.number(value.number);
    case ValueForm::Text:
        return visitor.text(value.text);
    case ValueForm::Choice:
        return visitor.choice(value.number < 0 ? std::nullopt : std::optional<int>(int(value.number)),
                              kind.choiceNames());
    case ValueForm::YesNo:
        return visitor.yesNo(value.number != 0);
    case ValueForm::Code:
        break;
    }
    // The one form left is a code's, which its list reads.
    const CodedList &list = *codedListOf(field);
    const quint8 code = quint8(value.number);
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
        return field.isCoded() ? codes.value(key) : fields.value(key);
    }
};

// As a window that has shown nothing before shows the record. Without names
// every code's name is null.
ShownRecord showRecord(const ItemRecord &record, const Names *names);

// The field's value as the window shows it, in its JSON form.
QJsonValue shownValue(const RecordField &field, const ItemRecord &record, const Names *names);
