#pragma once

#include "record/ItemRecord.h"
#include "record/RecordFields.h"
#include "session/Comparison.h"
#include "session/SaveBytes.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class EditSession;

// The 400 bytes a Save would write now, as the editing session works them
// out, 16 a row with their text in the record's character set in a last
// column, and the file they are compared with, if any. Only the carried bytes
// can be edited here; an edit is handed to changeRecord, a step of the front
// end's history. Reads the session alone, no widget.
class BytesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int bytesPerRow = 16;
    static constexpr int textColumn = bytesPerRow;

    using Part = SaveBytes::Part;

    using ChangeRecord = std::function<void(const ItemRecord &)>;
    BytesModel(const EditSession &session, ChangeRecord changeRecord, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Works everything out again from the session.
    void refresh();

    // The bytes as shown; a byte that cannot be stored shows as it is held.
    const QByteArray &bytes() const { return m_save.bytes(); }
    // The offset of a byte's cell, or -1 for a text cell.
    static int offsetOf(const QModelIndex &index);
    QModelIndex indexOf(int offset) const { return index(offset / bytesPerRow, offset % bytesPerRow); }

    const RecordField *fieldAt(int offset) const { return m_save.fieldAt(offset); }
    Part partAt(int offset) const { return m_save.partAt(offset); }
    std::pair<int, int> spanOf(const RecordField &field) const { return m_save.spanOf(field); }
    std::optional<QString> notStorable(const RecordField &field) const { return m_save.notStorable(field); }
    bool isEditable(int offset) const { return partAt(offset) == Part::Carried; }

    const SaveBytes &saveBytes() const { return m_save; }

    // A file to mark the differing bytes against, or none.
    void compareWith(Comparison comparison);
    void closeComparison();
    bool isComparing() const { return m_other.has_value(); }
    const Comparison *comparison() const { return m_other ? &*m_other : nullptr; }
    bool differs(int offset) const;
    // A byte that differs only as every Save changes it: a Save of the other
    // file would write it as a Save writes it here.
    bool differsOnlyAsSaved(int offset) const;

    // What hovering the byte tells.
    QString describe(int offset) const;

private:
    const EditSession &m_session;
    ChangeRecord m_changeRecord;
    SaveBytes m_save;
    std::optional<Comparison> m_other;
};
