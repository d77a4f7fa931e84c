#include "ui/ControlFieldView.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

template <typename T>
T *mustGet(const ControlSet &controls, const QString &name)
{
    T *widget = controls.get<T>(name);
    Q_ASSERT_X(widget, "ControlFieldView", qPrintable(name));
    return widget;
}

} // namespace

QString ControlFieldView::text(const QString &control) const
{
    return mustGet<QLineEdit>(m_controls, control)->text();
}

void ControlFieldView::setText(const QString &control, const QString &text)
{
    mustGet<QLineEdit>(m_controls, control)->setText(text);
}

bool ControlFieldView::isChecked(const QString &control) const
{
    return mustGet<QAbstractButton>(m_controls, control)->isChecked();
}

void ControlFieldView::setChecked(const QString &control, bool checked)
{
    mustGet<QAbstractButton>(m_controls, control)->setChecked(checked);
}
