#include "session/SaveBytes.h"

#include "base/EditorError.h"

namespace {

// What each kind of field makes of its bytes, one question each, so that a
// new kind is answered here and nowhere else in the session.

// Whether the bytes after the kind's closing zero are carried, not its own.
bool endsAtZero(FieldKind kind)
{
    return kind == FieldKind::Name;
}

// Whether the kind's first byte holds bits that no field shows.
bool hidesFraction(FieldKind kind)
{
    return kind == FieldKind::SixtyFourths;
}

QString qualityWords(std::optional<int> choice)
{
    return choice && *choice >= 0 && *choice < qualityChoices ? QString::fromLatin1(qualityNames[*choice])
                                                               : QStringLiteral("no choice");
}

QString flagWords(std::optional<bool> checked)
{
    return !checked ? QStringLiteral("neither") : *checked ? QStringLiteral("checked") : QStringLiteral("not checked");
}

} // namespace

void StateView::setEntries(const RecordField &field, const QStringList &lines)
{
    m_state.entries[std::size_t(field.id)] = lines;
    m_state.texts[std::size_t(field.id)].clear();
}

SaveBytes::SaveBytes(const SessionState &shown, const ItemRecord &held)
{
    ItemRecord copy = held;
    // Storing only reads it.
    SessionState state = shown;
    const StateView fields(state);
    try {
        StoreFields(fields, copy);
    } catch (const EditorError &) {
        // Save stops at the first bad field; the others are shown as they
        // would be stored once it holds a number.
        copy = held;
        for (const RecordField *field : fieldsInShowOrder()) {
            try {
                StoreField(fields, *field, copy);
            } catch (const EditorError &error) {
                m_bad[std::size_t(field->id)] = error.message() + u'.';
                for (int i = 0; i < field->width(); ++i)
                    copy[std::size_t(field->offset + i)] = held[std::size_t(field->offset + i)];
            }
        }
    }
    storeCodes(fields, copy);
    m_bytes = fileBytesOf(copy);

    m_owner.fill(-1);
    m_parts.fill(Part::Carried);
    for (const RecordField &field : recordFields()) {
        const auto [first, last] = spanOf(field);
        for (int i = first; i <= last; ++i) {
            m_owner[std::size_t(i)] = int(field.id);
            m_parts[std::size_t(i)] = Part::Field;
        }
        if (hidesFraction(field.kind))
            m_parts[std::size_t(field.offset)] = Part::Fraction;
        // Carried, but still within the field.
        for (int i = last + 1; i < field.offset + field.width(); ++i)
            m_owner[std::size_t(i)] = int(field.id);
    }
}

std::pair<int, int> SaveBytes::spanOf(const RecordField &field) const
{
    const int end = field.offset + field.width() - 1;
    if (endsAtZero(field.kind))
        for (int i = field.offset; i <= end; ++i)
            if (m_bytes.at(i) == 0)
                return {field.offset, i};
    return {field.offset, end};
}

const RecordField *SaveBytes::fieldAt(int offset) const
{
    const int owner = m_owner[std::size_t(offset)];
    return owner < 0 ? nullptr : &recordFields()[std::size_t(owner)];
}

QString SaveBytes::shownValue(const RecordField &field, const SessionState &shown)
{
    const int choice = shown.choices[std::size_t(field.id)];
    switch (field.kind) {
    case FieldKind::Quality:
        return qualityWords(choice);
    case FieldKind::Flag:
        return flagWords(choice == 1);
    default:
        return shown.texts[std::size_t(field.id)];
    }
}

QString SaveBytes::valueIn(const RecordField &field, const ItemRecord &record)
{
    switch (field.kind) {
    case FieldKind::Name:
        return showName(record, field.offset);
    case FieldKind::Quality:
        return qualityWords(shownQuality(record, field.offset));
    case FieldKind::Flag:
        return flagWords(shownFlag(record, field.offset));
    case FieldKind::Code:
        return codedListOf(field)->codeText(fileByteOf(record[std::size_t(field.offset)]));
    default:
        return showNumber(*numberKind(field.kind), record, field.offset);
    }
}
