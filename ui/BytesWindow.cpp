/*
 * A separate top-level window shows a BytesModel in a table, with buttons to choose and close a
 * comparison file and a label for the comparison's summary. It keeps the table and the main window
 * in step. The history's contentChanged and each field box's textChanged call refresh, focus
 * moving to a field control in the main window selects that field's bytes, and a click on a field
 * byte focuses its control. While comparing, the control of each field that differs gets a red
 * DiffersMark and an extra tooltip line. Its own tooltip is kept in m_tips so that unmarking
 * restores it. Byte edits made here pass to EditHistory::changeRecord.
 */
#include "ui/BytesWindow.h"

#include "session/Comparison.h"
#include "session/ItemSession.h"
#include "ui/BytesModel.h"
#include "ui/ControlLayout.h"
#include "ui/EditHistory.h"
#include "ui/ErrorDisplay.h"
#include "ui/FieldBindings.h"
#include "ui/ItemFileDialog.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Two hexadecimal digits, nothing else.
class ByteDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // For text data the base delegate gives a QLineEdit, which is limited here by length and
    // validator to what setData accepts. The validator is parented to the box, so it is freed with
    // it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *box = qobject_cast<QLineEdit *>(editor)) {
            box->setObjectName(QStringLiteral("ByteEditor"));
            box->setAccessibleName(QStringLiteral("Byte"));
            box->setMaxLength(2);
            box->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{1,2}")), box));
        }
        return editor;
    }
};

// Typing over a byte edits it, or does nothing: it never jumps to a byte
// that reads like the keys typed.
class BytesView : public QTableView
{
public:
    using QTableView::QTableView;
    // Empty, so that QAbstractItemView's type-to-search is off and, with AnyKeyPressed, a typed
    // key starts an edit instead.
    void keyboardSearch(const QString &) override {}
};

// A bar along the foot of a control whose field differs from the compared
// file, drawn over it like the marks of changed fields.
class DiffersMark : public QWidget
{
public:
    // A child of the control, transparent to the mouse so clicks still reach the control, and
    // never focused.
    explicit DiffersMark(QWidget *control) : QWidget(control)
    {
        setObjectName(control->objectName() + QStringLiteral("Differs"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Thin, on the control's lower edge, so that it covers neither the
        // text of a box nor the last button of the quality panel.
        const int thickness = std::clamp(control->fontMetrics().height() / 6, 2, 3);
        // Placed from the control's size at the moment of marking.
        setGeometry(0, control->height() - thickness, control->width(), thickness);
        show();
        // Raised above the control's other children so the bar is visible.
        raise();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(220, 40, 40));
    }
};

} // namespace

// The change callback holds the history by reference, so the history must outlive this window.
BytesWindow::BytesWindow(const BytesWindowParts &parts)
    : QWidget(&parts.main, Qt::Window),
      m_parts(parts),
      m_model(new BytesModel(
          parts.history.session(),
          [&history = parts.history](const ItemRecord &record) { history.changeRecord(record); }, this)),
      m_view(new BytesView(this)),
      m_compare(new QPushButton(QStringLiteral("Compare with\u2026"), this)),
      m_close(new QPushButton(QStringLiteral("Close comparison"), this)),
      m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("BytesWindow"));
    setWindowTitle(QStringLiteral("Bytes"));
    setAccessibleName(QStringLiteral("Bytes"));
    setAccessibleDescription(QStringLiteral("The 400 bytes a Save would write now"));

    m_view->setObjectName(QStringLiteral("BytesView"));
    m_view->setAccessibleName(QStringLiteral("Bytes of the record"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ByteDelegate(m_view));
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // F2 is the window's key for this window, not for editing a byte.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the bytes for the buttons; the arrows move among them.
    m_view->setTabKeyNavigation(false);
    m_view->setShowGrid(false);
    m_view->horizontalHeader()->setObjectName(QStringLiteral("BytesColumns"));
    m_view->verticalHeader()->setObjectName(QStringLiteral("BytesOffsets"));
    m_view->horizontalHeader()->setFont(m_view->font());
    m_view->verticalHeader()->setFont(m_view->font());
    m_view->resizeColumnsToContents();
    m_view->resizeRowsToContents();
    m_view->horizontalHeader()->setStretchLastSection(true);

    m_compare->setObjectName(QStringLiteral("CompareButton"));
    m_compare->setAccessibleName(m_compare->text());
    m_close->setObjectName(QStringLiteral("CloseComparisonButton"));
    m_close->setAccessibleName(m_close->text());
    m_close->setEnabled(false);
    m_status->setObjectName(QStringLiteral("ComparisonLabel"));
    m_status->setAccessibleName(QStringLiteral("Comparison"));
    // A long file name or many differences wrap the line: the window keeps
    // the width it opened with.
    m_status->setWordWrap(true);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_compare);
    buttons->addWidget(m_close);
    buttons->addWidget(m_status, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);

    // Sums the offset header, the column lengths, both frame sides, margins on both sides and 24
    // spare pixels. The height is at least 420, or three quarters of the width: a width of 600
    // gives 450.
    const int width = m_view->verticalHeader()->width() + m_view->horizontalHeader()->length()
                      + m_view->frameWidth() * 2 + 2 * layout->contentsMargins().left() + 24;
    resize(width, std::max(420, width * 3 / 4));

    // The main window's actions work here too, with their keys.
    for (QAction *action : {parts.undo, parts.redo, parts.revertAll, parts.bytes, parts.compare, parts.closeComparison})
        addAction(action);

    connect(m_compare, &QPushButton::clicked, this, [this] { ErrorDisplay::guard([this] { chooseComparison(); }); });
    connect(m_close, &QPushButton::clicked, this, &BytesWindow::closeComparison);
    connect(&parts.history, &EditHistory::contentChanged, this, &BytesWindow::refresh);
    // A box changed by other means than typing (a Load's fields) shows too.
    for (const RecordField &field : recordFields())
        if (QLineEdit *box = parts.fields.box(field))
            connect(box, &QLineEdit::textChanged, this, &BytesWindow::refresh);
    // Only focus inside the main window selects bytes. fieldOf gives null for a widget that is not
    // a field's control.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || now->window() != &m_parts.main)
            return;
        if (const RecordField *field = m_parts.history.fieldOf(now))
            selectField(*field);
    });
    // A text cell gives -1, which byteClicked ignores.
    connect(m_view, &QTableView::clicked, this,
            [this](const QModelIndex &index) { byteClicked(BytesModel::offsetOf(index)); });
}

BytesWindow::~BytesWindow()
{
    // Removes the marks drawn on the main window's controls and restores their tooltips. It emits
    // comparingChanged(false) if a comparison was open.
    closeComparison();
}

void BytesWindow::refresh()
{
    m_model->refresh();
    updateControlMarks();
}

void BytesWindow::selectField(const RecordField &field)
{
    // A span can cross rows, so each row gets its own range; a single rectangle from first to last
    // would take whole columns. Span 30 to 35 selects 30 to 31 in row 1 and 32 to 35 in row 2.
    const auto [first, last] = m_model->spanOf(field);
    QItemSelection selection;
    for (int row = first / BytesModel::bytesPerRow; row <= last / BytesModel::bytesPerRow; ++row) {
        const int from = std::max(first, row * BytesModel::bytesPerRow);
        const int to = std::min(last, row * BytesModel::bytesPerRow + BytesModel::bytesPerRow - 1);
        selection.select(m_model->indexOf(from), m_model->indexOf(to));
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without undoing the selection just made.
    m_view->selectionModel()->setCurrentIndex(m_model->indexOf(first), QItemSelectionModel::NoUpdate);
    m_view->scrollTo(m_model->indexOf(first));
}

void BytesWindow::byteClicked(int offset)
{
    if (offset < 0)
        return;
    const RecordField *field = m_model->fieldAt(offset);
    // Carried bytes and bytes with no field are edited here, so clicking them moves nothing.
    if (!field || m_model->partAt(offset) == BytesModel::Part::Carried)
        return;
    QWidget *control = m_parts.fields.control(*field);
    // For a field shown by radio buttons, the checked button gets the focus, or the first button
    // if none is checked.
    if (m_parts.fields.isShownByButtons(*field)) {
        control = m_parts.fields.choices()[0];
        for (QRadioButton *button : m_parts.fields.choices())
            if (button->isChecked())
                control = button;
    }
    selectField(*field);
    // Typing goes where the user looks: the main window comes up over this
    // one before its control takes the focus.
    m_parts.main.raise();
    m_parts.main.activateWindow();
    focusInSight(control, Qt::MouseFocusReason);
}

void BytesWindow::chooseComparison()
{
    // Created on first use and reused, as a child of this window.
    if (!m_dialog)
        m_dialog = new ItemFileDialog(ItemFileDialog::Purpose::Compare, this);
    m_dialog->setStartFolder(m_parts.lastFolder);
    if (!m_dialog->execute())
        return;
    const QString path = m_dialog->fileName();
    // Reset after reading, so the next opening starts from the initial name.
    m_dialog->setFileName(QString::fromLatin1(ItemFileDialog::initialFileName));
    compareWith(path);
}

void BytesWindow::compareWith(const QString &path)
{
    m_model->compareWith(Comparison(path, m_parts.session.nameList()));
    m_close->setEnabled(true);
    updateControlMarks();
    // Emitted on every new comparison, also when one replaces another.
    emit comparingChanged(true);
}

void BytesWindow::savedAs(const QString &path)
{
    // The compared file now holds what the window wrote: the marks follow it.
    if (const Comparison *other = m_model->comparison(); other && QFileInfo(path) == QFileInfo(other->path()))
        ErrorDisplay::guard([this, again = other->path()] { compareWith(again); });
}

QString BytesWindow::comparisonSummary() const
{
    // Empty when no comparison is open.
    return m_status->text();
}

void BytesWindow::placeBesideMain()
{
    const QScreen *screen = m_parts.main.screen();
    if (!screen)
        return;
    // Not yet shown, this window has no frame: it gets the main window's.
    const QRect outer = m_parts.main.frameGeometry();
    const QRect inner = m_parts.main.geometry();
    // The frame size is the main window's outer size minus its inner size.
    const QSize frame(outer.width() - inner.width(), outer.height() - inner.height());
    move(placeBeside(screen->availableGeometry(), outer, size() + frame));
}

void BytesWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("BytesMenu"));
    EditHistory &history = m_parts.history;
    menu.addAction(history.undoAction());
    menu.addAction(history.redoAction());
    menu.addSeparator();
    const RecordField *field = nullptr;
    const int offset = BytesModel::offsetOf(m_view->currentIndex());
    // Revert acts on the field of the current cell. Carried cells and text cells give no field,
    // which leaves Revert disabled, so its lambda never sees null.
    if (offset >= 0 && m_model->partAt(offset) != BytesModel::Part::Carried)
        field = m_model->fieldAt(offset);
    QAction *revert = menu.addAction(QStringLiteral("Revert"));
    revert->setObjectName(QStringLiteral("RevertAction"));
    revert->setEnabled(field && history.isChanged(*field));
    connect(revert, &QAction::triggered, &history, [&history, field] { history.revert(*field); });
    menu.addAction(m_parts.revertAll);
    menu.addSeparator();
    menu.addAction(m_parts.compare);
    menu.addAction(m_parts.closeComparison);
    // Runs modally. The Revert action belongs to the menu and goes with it.
    menu.exec(event->globalPos());
}

bool BytesWindow::isComparing() const
{
    return m_model->isComparing();
}

void BytesWindow::closeComparison()
{
    // Read before closing, so the signal is sent only when a comparison actually ends.
    const bool was = isComparing();
    m_model->closeComparison();
    m_close->setEnabled(false);
    updateControlMarks();
    if (was)
        emit comparingChanged(false);
}

void BytesWindow::updateControlMarks()
{
    // Without a comparison, every mark and the summary are cleared.
    if (!isComparing()) {
        for (const RecordField &field : recordFields())
            unmarkControl(field);
        m_status->clear();
        return;
    }
    const Comparison &other = *m_model->comparison();
    // Recomputed from the current bytes and session on each call. A field whose optional text is
    // present differs.
    const Comparison::Summary summary = other.against(m_model->saveBytes(), m_parts.history.session());
    for (const RecordField &field : recordFields()) {
        if (const auto &theirs = summary.theirs[std::size_t(field.id)])
            markControl(field, QStringLiteral("In %1: %2").arg(other.name(), *theirs));
        else
            unmarkControl(field);
    }
    m_status->setText(summary.inWords);
}

void BytesWindow::markControl(const RecordField &field, const QString &line)
{
    const auto at = std::size_t(field.id);
    QWidget *control = m_parts.fields.control(field);
    // Only the first marking saves the control's own tooltip, so repeated calls replace the extra
    // line instead of piling lines up: "Name" becomes "Name", a newline, then "In X: ...".
    if (!m_marks[at]) {
        m_tips[at] = control->toolTip();
        m_marks[at] = new DiffersMark(control);
    }
    control->setToolTip(m_tips[at].isEmpty() ? line : m_tips[at] + u'\n' + line);
}

void BytesWindow::unmarkControl(const RecordField &field)
{
    const auto at = std::size_t(field.id);
    // Does nothing for an unmarked field. Otherwise it deletes the bar and gives back the saved
    // tooltip.
    if (!m_marks[at])
        return;
    delete m_marks[at];
    m_marks[at] = nullptr;
    m_parts.fields.control(field)->setToolTip(m_tips[at]);
    m_tips[at].clear();
}
