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
    // Only what the user types searches: a Load's texts do not.
    connect(edit, &QLineEdit::textEdited, this, &CodedListBox::search);

    const auto entriesChanged = [this] {
        m_dropDownFitted = false;
        m_searchWidth = -1;
    };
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
    if (!m_dropDownFitted) {
        view()->setMinimumWidth(entriesWidth(view()));
        m_dropDownFitted = true;
    }
    QComboBox::showPopup();
}

void CodedListBox::search(const QString &typed)
{
    if (!m_search)
        m_search = makeSearch();
    QAbstractItemView *list = m_search->popup();
    if (typed.isEmpty()) {
        list->hide();
        return;
    }
    m_search->setCompletionPrefix(typed);
    if (m_searchWidth < 0)
        m_searchWidth = std::max(width(), entriesWidth(list));
    // Right under the whole box, arrow included: the list opens below the
    // rectangle's last row, given in the line edit's coordinates.
    m_search->complete(QRect(-lineEdit()->pos(), QSize(m_searchWidth, height() + 1)));
}

void CodedListBox::takeEntry(const QString &entry)
{
    const int index = findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    setEditText(entry);
    // Taken from a list of entries as from the drop-down.
    emit activated(index);
    emit textActivated(entry);
}

// A completer left off the line edit: set on it, the line edit would show
// each entry the arrow keys pass and complete typed text, and the box would
// take a typed text that matches an entry but for its case.
QCompleter *CodedListBox::makeSearch()
{
    auto *search = new QCompleter(model(), this);
    search->setCompletionColumn(modelColumn());
    search->setCompletionMode(QCompleter::PopupCompletion);
    search->setFilterMode(Qt::MatchContains);
    search->setCaseSensitivity(Qt::CaseInsensitive);
    search->setModelSorting(QCompleter::UnsortedModel);
    search->setMaxVisibleItems(visibleEntries);
    search->setWidget(lineEdit());
    connect(search, qOverload<const QString &>(&QCompleter::activated), this, &CodedListBox::takeEntry);

    QAbstractItemView *list = search->popup();
    list->setObjectName(objectName() + QStringLiteral("Search"));
    const QString listName = accessibleName().isEmpty() ? objectName() : accessibleName();
    list->setAccessibleName(QStringLiteral("%1: entries found").arg(listName));
    // A window of its own, which would otherwise take the desktop's font.
    list->setFont(font());
    return search;
}

int CodedListBox::entriesWidth(const QAbstractItemView *view) const
{
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const QStyle *style = view->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1)
                        + 2 * view->frameWidth();
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return widest + margins + scrollBar;
}
