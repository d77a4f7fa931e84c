#include "ui/CodedListBox.h"

#include "lists/CodedLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int visibleEntries = 8;

bool takesEntry(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    default:
        return false;
    }
}

QCompleter *standInCompleter()
{
    // Never completes anything: it has no model, and no line edit keeps it.
    static QCompleter *const completer = new QCompleter(qApp);
    return completer;
}

} // namespace

CodedListBox::CodedListBox(QWidget *parent) : QComboBox(parent)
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
    // A list turned by a wheel that only passed over it would change the
    // item unseen: the wheel gives it no focus, and without focus it turns
    // nothing.
    setFocusPolicy(Qt::StrongFocus);
    // Which of the two has the keys depends on how the focus came in.
    installEventFilter(this);
    edit->installEventFilter(this);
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

void CodedListBox::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

int CodedListBox::entryFor(const QString &typed) const
{
    if (typed.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        const QString line = itemText(i);
        const bool code = line.size() >= 2 && typed.compare(QStringView(line).left(2), Qt::CaseInsensitive) == 0;
        if (code || typed.compare(nameOfLine(line), Qt::CaseInsensitive) == 0
            || typed.compare(line, Qt::CaseInsensitive) == 0)
            return i;
    }
    // As the search list finds them.
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (!itemText(i).contains(typed, Qt::CaseInsensitive))
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

void CodedListBox::takeTypedEntry()
{
    const QString typed = currentText();
    if (findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    if (const int entry = entryFor(typed); entry >= 0)
        takeEntry(itemText(entry));
}

bool CodedListBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !takesEntry(*static_cast<QKeyEvent *>(event)))
        return QComboBox::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (m_search && watched == m_search->popup()) {
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // An entry the user moved to in the search list is the one taken,
        // by the search list itself on Enter; on Tab it would only close.
        if (const QModelIndex moved = m_search->popup()->currentIndex(); moved.isValid()) {
            if (tab)
                takeEntry(moved.data().toString());
            return false;
        }
        takeTypedEntry();
        if (tab)
            return false; // the search list hands it on, and the focus moves
        m_search->popup()->hide();
        return true;
    }
    takeTypedEntry();
    return false;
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
    // Installed after the search's own filter, so that it sees the keys first.
    list->installEventFilter(this);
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
    const int margins =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2 * view->frameWidth();
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return widest + margins + scrollBar;
}
