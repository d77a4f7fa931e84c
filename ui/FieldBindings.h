#pragma once

#include "record/RecordFields.h"
#include "ui/MainControls.h"

#include <array>
#include <span>

// Which control of the main window shows which field of the record: the
// window's half of the field list, which gives the control alone. What the
// control is called and what its tooltip says come from the field's row.
struct FieldBinding
{
    Field field;
    QLineEdit *MainControls::*box = nullptr;                   // a name or a number
    QComboBox *MainControls::*list = nullptr;                  // a code
    QCheckBox *MainControls::*check = nullptr;                 // Identified
    QRadioButton *MainControls::*choices[qualityChoices] = {}; // Quality, one button a choice
};

// The bindings made real for one window: each field's control, by field.
class FieldControls
{
public:
    explicit FieldControls(const MainControls &controls);

    // Null for a field that the control's type does not show.
    QLineEdit *box(const RecordField &field) const { return m_boxes[std::size_t(field.id)]; }
    QComboBox *list(const RecordField &field) const { return m_lists[std::size_t(field.id)]; }
    QCheckBox *check(const RecordField &field) const { return m_checks[std::size_t(field.id)]; }
    std::span<QRadioButton *const> choices() const { return m_choices; }
    // Whether the field is shown by the group of buttons, one a choice.
    bool isShownByButtons(const RecordField &field) const { return m_choices[0] && field.id == m_buttonsField; }
    // The control that shows the field; for Quality, its panel.
    QWidget *control(const RecordField &field) const;

private:
    std::array<QLineEdit *, fieldCount> m_boxes{};
    std::array<QComboBox *, fieldCount> m_lists{};
    std::array<QCheckBox *, fieldCount> m_checks{};
    std::array<QRadioButton *, qualityChoices> m_choices{};
    QWidget *m_choicePanel = nullptr;
    Field m_buttonsField{};
};
