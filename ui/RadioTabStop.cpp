/*
 * Reapplies focus policies on every toggle of any button: the checked one gets StrongFocus, the
 * others only ClickFocus.
 */
#include "ui/RadioTabStop.h"

#include <QRadioButton>

void keepTabStopOnCheckedButton(const QList<QRadioButton *> &group)
{
    auto update = [group] {
        for (QRadioButton *button : group)
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton *button : group)
        QObject::connect(button, &QAbstractButton::toggled, button, update);
    update();
}
