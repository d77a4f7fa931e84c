#pragma once

#include "lists/CodedLists.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"
#include "session/SessionState.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// A session state as Load's and Save's steps see a front end: the fields'
// texts and choices, the lists' entries and texts.
class StateView : public FieldView, public CodedListView
{
public:
    explicit StateView(SessionState &state) : m_state(state) {}
    QString text(const RecordField &field) const override { return m_state.texts[std::size_t(field.id)]; }
    void setText(const RecordField &field, const QString &text) override
    {
        m_state.texts[std::size_t(field.id)] = text;
    }
    int choice(const RecordField &field) const override { return m_state.choices[std::size_t(field.id)]; }
    void setChoice(const RecordField &field, int choice) override { m_state.choices[std::size_t(field.id)] = choice; }
    void setEntries(const RecordField &field, const QStringList &lines) override;
    QStringList entries(const RecordField &field) const override { return m_state.entries[std::size_t(field.id)]; }

private:
    SessionState &m_state;
};

// The 400 bytes a Save would write now: every field stored from its shown
// text or choice into a copy of the held record (never the record itself),
// the codes from their lists' texts, the rest as held. Each byte knows the
// field it belongs to, or that it is carried: no field shows it, and a Save
// writes it as held.
class SaveBytes
{
public:
    // What a byte is to the record.
    enum class Part {
        Field,    // written from its field as shown
        Fraction, // a 64ths field's low byte: its fraction bits are not shown
        Carried,  // no field shows it
    };

    // shown: the fields as a front end shows them; held: the record a Save
    // stores them into.
    SaveBytes(const SessionState &shown, const ItemRecord &held);

    // A field that cannot be stored shows as it is held.
    const QByteArray &bytes() const { return m_bytes; }
    const RecordField *fieldAt(int offset) const;
    Part partAt(int offset) const { return m_parts[std::size_t(offset)]; }
    // The bytes that are the field's own: a name's up to its closing zero.
    std::pair<int, int> spanOf(const RecordField &field) const;
    // The message a Save would stop with while the field holds no integer,
    // as the error box of a Save says it.
    std::optional<QString> notStorable(const RecordField &field) const { return m_bad[std::size_t(field.id)]; }

    // The value the field shows, in words.
    static QString shownValue(const RecordField &field, const SessionState &shown);
    // The value a field has in a record, as it would be shown; the code of a
    // coded list as its two digits.
    static QString valueIn(const RecordField &field, const ItemRecord &record);

private:
    QByteArray m_bytes;
    std::array<int, itemRecordSize> m_owner{}; // field id, or -1
    std::array<Part, itemRecordSize> m_parts{};
    std::array<std::optional<QString>, fieldCount> m_bad;
};
