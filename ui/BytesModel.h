#pragma once

#include "record/ItemRecord.h"
#include "record/RecordFields.h"
#include "session/SaveBytes.h"
#include "ui/FieldBindings.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class EditHistory;

// The 400 bytes a Save would write now, as the editing session works them
// out, 16 a row with their text in the record's character set in a last
// column. Only the carried bytes can be edited here; an edit is a step of the
// window's history.
class BytesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int bytesPerRow = 16;
    static constexpr int textColumn = bytesPerRow;

    using Part = SaveBytes::Part;

    BytesModel(const FieldControls &controls, EditHistory &history, QObject *parent = nullptr);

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

    // A file to mark the differing bytes against, or none.
    // otherAsSaved: what a Load and Save of the other file would write.
    void compareWith(const QByteArray &other, const QByteArray &otherAsSaved);
    void closeComparison();
    bool isComparing() const { return !m_other.isEmpty(); }
    bool differs(int offset) const;
    // A byte that differs only as every Save changes it: a Save of the other
    // file would write it as a Save writes it here.
    bool differsOnlyAsSaved(int offset) const;

    // What hovering the byte tells.
    QString describe(int offset) const;

private:
    const FieldControls &m_controls;
    EditHistory &m_history;
    SaveBytes m_save;
    QByteArray m_other;
    QByteArray m_otherAsSaved;
};
