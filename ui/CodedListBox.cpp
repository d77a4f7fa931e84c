#include "ui/CodedListBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int visibleEntries = 8;

QCompleter *standInCompleter()
{
    // Never completes anything: it has no model, and no line edit keeps it.
    static QCompleter *const completer = new QCompleter(qApp);
    return completer;
}

} // namespace

CodedListBox::CodedListBox(QWidget *parent)
    : QComboBox(parent)
{
    // Made editable by handing it a line edit: setEditable() also builds the
    // drop-down's list view and its popup window, ten times over before the
    // main window shows, for lists that stay empty until a Load. Qt makes
    // them when they are first needed. The line edit takes the box's palette,
    // as setEditable() gives it.
    auto *edit = new QLineEdit(this);
    edit->setPalette(palette());
    // Typed text stays exactly as typed: it is never added as an entry and
    // never completed from the entries. A box given a line edit without a
    // completer builds one over its entries, with a proxy model of its own,
    // which costs more than the box; handed one that is already there, it
    // builds none. The one stand-in serves every box and is taken off again
    // at once.
    edit->setCompleter(standInCompleter());
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(visibleEntries);

    const auto entriesChanged = [this] { m_dropDownFitted = false; };
    connect(model(), &QAbstractItemModel::rowsInserted, this, entriesChanged);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, entriesChanged);
    connect(model(), &QAbstractItemModel::modelReset, this, entriesChanged);
    connect(model(), &QAbstractItemModel::dataChanged, this, entriesChanged);
}

void CodedListBox::showPopup()
{
    // What setEditable() sets on the list view of an editable box: a long
    // list scrolls with a scroll bar, not with arrows at its ends.
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (!m_dropDownFitted)
        fitDropDownToEntries();
    QComboBox::showPopup();
}

void CodedListBox::fitDropDownToEntries()
{
    QAbstractItemView *dropDown = view();
    const QFontMetrics metrics(dropDown->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    QStyle *style = dropDown->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dropDown) + 1)
                        + 2 * dropDown->frameWidth();
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dropDown);
    dropDown->setMinimumWidth(widest + margins + scrollBar);
    m_dropDownFitted = true;
}
