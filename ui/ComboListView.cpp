#include "ui/ComboListView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>

namespace {

QComboBox *comboBox(const ControlSet &controls, const QString &name)
{
    auto *combo = controls.get<QComboBox>(name);
    Q_ASSERT_X(combo, "ComboListView", qPrintable(name));
    return combo;
}

// Names run longer than most of the boxes are wide: the drop-down opens as
// wide as its widest entry, so that every name can be read in full.
void fitDropDownToEntries(QComboBox *combo, const QStringList &lines)
{
    QAbstractItemView *dropDown = combo->view();
    const QFontMetrics metrics(dropDown->font());
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int margins = 2 * (dropDown->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dropDown) + 1)
                        + 2 * dropDown->frameWidth();
    const int scrollBar = dropDown->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dropDown);
    dropDown->setMinimumWidth(widest + margins + scrollBar);
}

} // namespace

void ComboListView::setEntries(const QString &control, const QStringList &lines)
{
    QComboBox *combo = comboBox(m_controls, control);
    combo->clear();
    combo->addItems(lines);
    fitDropDownToEntries(combo, lines);
    // An empty box selects the first entry it is given; a freshly filled
    // list shows no choice until the record's code is matched.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

QString ComboListView::text(const QString &control) const
{
    return comboBox(m_controls, control)->currentText();
}

void ComboListView::setText(const QString &control, const QString &text)
{
    QComboBox *combo = comboBox(m_controls, control);
    // Selecting the entry that holds the text, when there is one, lets the
    // drop-down open on it; the text is the same either way.
    const int entry = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(entry);
    if (combo->currentText() != text)
        combo->setEditText(text);
}
