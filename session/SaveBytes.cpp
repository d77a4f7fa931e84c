#include "session/SaveBytes.h"

#include "base/EditorError.h"
#include "record/KindDescriptors.h"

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
        // Its lowest bits are not shown, and every Save writes them as 0.
        if (kindOf(field).unshownLowBits() > 0)
            m_parts[std::size_t(field.offset)] = Part::Fraction;
        // Carried, but still within the field.
        for (int i = last + 1; i < field.offset + field.width(); ++i)
            m_owner[std::size_t(i)] = int(field.id);
    }
}

std::pair<int, int> SaveBytes::spanOf(const RecordField &field) const
{
    const int end = field.offset + field.width() - 1;
    // After its closing zero, a name's field carries what it held.
    if (kindOf(field).endsAtZero())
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
    // Describing only reads the state.
    SessionState state = shown;
    return kindOf(field).entryInWords(StateView(state), field);
}

QString SaveBytes::valueIn(const RecordField &field, const ItemRecord &record)
{
    // A code is written as its list's lines write it, which only the list knows.
    if (const CodedList *list = codedListOf(field))
        return list->codeText(fileByteOf(record[std::size_t(field.offset)]));
    return kindOf(field).inWords(record, field.offset);
}
