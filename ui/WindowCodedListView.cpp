#include "ui/WindowCodedListView.h"

#include <QComboBox>

void WindowCodedListView::setEntries(const RecordField &field, const QStringList &lines)
{
    QComboBox *combo = m_controls.list(field);
    combo->clear();
    combo->addItems(lines);
    // An empty box selects the first entry it is given; a freshly filled
    // list shows no choice until the record's code is matched.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

QStringList WindowCodedListView::entries(const RecordField &field) const
{
    const QComboBox *combo = m_controls.list(field);
    QStringList lines;
    lines.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        lines += combo->itemText(i);
    return lines;
}

QString WindowCodedListView::text(const RecordField &field) const
{
    return m_controls.list(field)->currentText();
}

void WindowCodedListView::setText(const RecordField &field, const QString &text)
{
    QComboBox *combo = m_controls.list(field);
    // Selecting the entry that holds the text, when there is one, lets the
    // drop-down open on it; the text is the same either way.
    const int entry = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(entry);
    if (combo->currentText() != text)
        combo->setEditText(text);
}
