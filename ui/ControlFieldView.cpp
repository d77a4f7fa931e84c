#include "ui/ControlFieldView.h"

#include <QAbstractButton>
#include <QLineEdit>

QString ControlFieldView::text(const QString &control) const
{
    return m_controls.require<QLineEdit>(control)->text();
}

void ControlFieldView::setText(const QString &control, const QString &text)
{
    m_controls.require<QLineEdit>(control)->setText(text);
}

bool ControlFieldView::isChecked(const QString &control) const
{
    return m_controls.require<QAbstractButton>(control)->isChecked();
}

void ControlFieldView::setChecked(const QString &control, bool checked)
{
    m_controls.require<QAbstractButton>(control)->setChecked(checked);
}
