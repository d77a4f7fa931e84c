/*
 * Maps record fields onto the window's controls: text fields to their boxes, and choices either to
 * a check box as 0 or 1, or to the radio group by button index, with -1 meaning none is checked.
 */
#include "ui/WindowFieldView.h"

QString WindowFieldView::text(const RecordField &field) const
{
    return m_controls.box(field)->text();
}

void WindowFieldView::setText(const RecordField &field, const QString &text)
{
    m_controls.box(field)->setText(text);
}

int WindowFieldView::choice(const RecordField &field) const
{
    if (QCheckBox *check = m_controls.check(field))
        return check->isChecked() ? 1 : 0;
    const auto buttons = m_controls.choices();
    // With no check box, the index of the first checked button is returned; for example, the third
    // button gives 2.
    for (std::size_t choice = 0; choice < buttons.size(); ++choice)
        if (buttons[choice]->isChecked())
            return int(choice);
    return -1;
}

void WindowFieldView::setChoice(const RecordField &field, int choice)
{
    if (QCheckBox *check = m_controls.check(field)) {
        // Any choice other than 1 unchecks, so 2 leaves the box clear.
        check->setChecked(choice == 1);
        return;
    }
    // The buttons are one group: checking one clears the others.
    const auto buttons = m_controls.choices();
    if (choice >= 0 && std::size_t(choice) < buttons.size()) {
        buttons[std::size_t(choice)]->setChecked(true);
    } else if (choice < 0) {
        // No button checked: a group lets none go but by leaving it.
        for (QRadioButton *button : buttons) {
            // While exclusive, a checked button ignores setChecked(false); exclusivity returns so
            // later clicks still clear the others.
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    }
}
