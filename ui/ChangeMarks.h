#pragma once

#include "ui/EditHistory.h"
#include "ui/FieldBindings.h"

#include <QObject>

#include <array>

class QComboBox;
class QWidget;

// Marks every control whose content differs from what the last Load or Save
// left in it: a small triangle in a corner of the control, drawn over it
// (nothing moves or changes size), and its accessible description, so the
// mark does not rest on colour alone. Made when first needed.
//
// A coded list whose text is none of its entries is marked too, with a
// jagged line under its text, and a line in its tooltip and its accessible
// description that says what a Save does with that text, as the session
// says it.
class ChangeMarks : public QObject
{
    Q_OBJECT

public:
    ChangeMarks(const FieldControls &controls, EditHistory &history);

    // Whether the field's control shows its mark.
    bool isMarked(const RecordField &field) const;
    // What the list's mark says; empty while it has none.
    QString notAnEntryLine(const RecordField &field) const { return m_entryLines[std::size_t(field.id)]; }

    static QString changedDescription() { return QStringLiteral("Changed since the last Load or Save"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    const FieldControls &m_controls;
    EditHistory &m_history;
    std::array<QWidget *, fieldCount> m_marks{};
    std::array<QWidget *, fieldCount> m_entryMarks{};
    std::array<QString, fieldCount> m_entryLines;
};
