#pragma once

#include "ui/EditHistory.h"
#include "ui/FieldBindings.h"

#include <QObject>

#include <array>

class QWidget;

// Marks every control whose content differs from what the last Load or Save
// left in it: a small triangle in a corner of the control, drawn over it
// (nothing moves or changes size), and its accessible description, so the
// mark does not rest on colour alone. Made when first needed.
class ChangeMarks : public QObject
{
    Q_OBJECT

public:
    ChangeMarks(const FieldControls &controls, EditHistory &history);

    // Whether the field's control shows its mark.
    bool isMarked(const RecordField &field) const;

    static QString changedDescription() { return QStringLiteral("Changed since the last Load or Save"); }

private:
    void update();

    const FieldControls &m_controls;
    EditHistory &m_history;
    std::array<QWidget *, fieldCount> m_marks{};
};
