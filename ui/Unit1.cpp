#include "ui/Unit1.h"

#include "ui/BytesWindow.h"
#include "ui/ChangeMarks.h"
#include "ui/EditHistory.h"
#include "ui/ErrorDisplay.h"
#include "ui/HistoryMenus.h"
#include "ui/ControlDescriptions.h"
#include "ui/ItemFileDialog.h"
#include "ui/ItemFileDrop.h"
#include "ui/KeptEdits.h"
#include "ui/MainWindowLayout.h"
#include "ui/RadioTabStop.h"
#include "ui/WindowSetup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const WindowSpec mainWindow{"Form1", "Kestrel Vane's Marrowgate item Editor v0.8b", QRect(113, 39, 617, 490),
                            mainWindowLayout()};

} // namespace

TForm1::TForm1(QWidget *parent, const QString &nameListFile)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_controls(setUpWindow(this, mainWindow))
    , m_ui(findMainControls(m_controls))
    , m_fields(m_ui)
    , m_nameListFile(nameListFile)
{
    describeControls(m_controls, mainWindow.controls, m_fields);
    keepTabStopOnCheckedButton({m_ui.RadioButton1, m_ui.RadioButton2, m_ui.RadioButton3});

    bindClick(m_ui.BitBtn1, &TForm1::BitBtn1Click);
    bindClick(m_ui.BitBtn2, &TForm1::BitBtn2Click);
    bindClick(m_ui.Button1, &TForm1::Button1Click);
    bindClick(m_ui.Button2, &TForm1::Button2Click);

    // The history, and the Bytes window's keys and menu entries with it, are
    // made at the first input; until then every event passes here, which
    // costs next to nothing. A key's shortcut is looked for only after the
    // focus has seen it, so F2 works from the first press.
    qApp->installEventFilter(this);

    m_ui.Edit24->setFocus();
    new ItemFileDrop(this, [this](const QString &path) { ErrorDisplay::guard([&] { loadItem(path); }); });

    ErrorDisplay::guard([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    // Before the controls it marks and reads go with this window.
    delete m_bytes;
    m_bytes = nullptr;
    ErrorDisplay::guard([this] { FormDestroy(this); });
}

ItemFileDialog *TForm1::openDialog()
{
    if (!OpenDialog1)
        OpenDialog1 = new ItemFileDialog(ItemFileDialog::Purpose::Open, this);
    return OpenDialog1;
}

BytesWindow *TForm1::showBytesWindow()
{
    if (!m_bytes) {
        makeHistory();
        EditHistory &edits = history();
        m_bytes = new BytesWindow({.main = *this,
                                   .fields = m_fields,
                                   .session = m_session,
                                   .history = edits,
                                   .undo = edits.undoAction(),
                                   .redo = edits.redoAction(),
                                   .revertAll = m_revertAllAction,
                                   .bytes = m_bytesAction,
                                   .compare = m_compareAction,
                                   .closeComparison = m_closeComparisonAction});
        m_bytes->placeBesideMain();
        connect(this, &TForm1::saved, m_bytes, &BytesWindow::savedAs);
        connect(m_bytes, &BytesWindow::comparingChanged, m_closeComparisonAction, &QAction::setEnabled);
    }
    m_bytes->show();
    m_bytes->raise();
    m_bytes->activateWindow();
    return m_bytes;
}

void TForm1::compareWithFile()
{
    showBytesWindow()->chooseComparison();
}

ItemFileDialog *TForm1::saveDialog()
{
    if (!SaveDialog1)
        SaveDialog1 = new ItemFileDialog(ItemFileDialog::Purpose::Save, this);
    return SaveDialog1;
}

void TForm1::bindClick(QAbstractButton *button, void (TForm1::*handler)(QObject *))
{
    connect(button, &QAbstractButton::clicked, this,
            [this, button, handler] { ErrorDisplay::guard([&] { (this->*handler)(button); }); });
}

void TForm1::FormCreate(QObject *)
{
    // The list exists even when the file cannot be read: it is then empty.
    m_session.readNameList(m_nameListFile);
}

void TForm1::FormDestroy(QObject *)
{
    m_session.releaseNameList();
}

void TForm1::BitBtn1Click(QObject *)
{
    openDialog()->setStartFolder(m_lastFolder);
    if (!OpenDialog1->execute())
        return;
    loadItem(OpenDialog1->fileName());
}

void TForm1::loadItem(const QString &path)
{
    // A file named by other means counts as picked: a failed load leaves its
    // name in the dialog for the next Load, a good one resets it.
    openDialog()->setFileName(path);
    history().load(path, [this, &path] {
        m_lastFolder = QFileInfo(path).absolutePath();
        OpenDialog1->setFileName(QString::fromLatin1(ItemFileDialog::initialFileName));
    });
}

void TForm1::BitBtn2Click(QObject *)
{
    saveDialog()->setStartFolder(m_lastFolder);
    if (!SaveDialog1->execute())
        return;
    const QString path = SaveDialog1->fileName();
    SaveOutcome outcome = history().save(path);
    // Over a file another program changed since, the window writes as it
    // always has until it asks first.
    for (int tries = 0; outcome.result == SaveOutcome::Result::ChangedOnDisk && tries < 3; ++tries)
        outcome = history().overwrite(path, outcome.change);
    if (outcome.result == SaveOutcome::Result::NotStorable) {
        // The message names the text, not which of the boxes holds it: once
        // the message is read, the box shows itself.
        ErrorDisplay::show(outcome.message);
        focusBox(outcome.field);
        return;
    }
    if (outcome.result != SaveOutcome::Result::Saved)
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    emit saved(path);
    SaveDialog1->setFileName(QString::fromLatin1(ItemFileDialog::initialFileName));
}

void TForm1::focusBox(const RecordField *field)
{
    if (QLineEdit *box = field ? m_fields.box(*field) : nullptr) {
        activateWindow();
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void TForm1::Button1Click(QObject *)
{
    if (!m_form2)
        return;
    m_form2->show();
    m_form2->raise();
    m_form2->activateWindow();
}

void TForm1::Button2Click(QObject *)
{
    close();
}

EditHistory &TForm1::history()
{
    // Asked for before the window's own first need of it (by a test, or a
    // tool that looks at a window with no input yet), it is made then.
    makeHistory();
    return *m_history;
}

void TForm1::makeHistory()
{
    if (m_history)
        return;
    qApp->removeEventFilter(this);
    m_history = new EditHistory(this, m_fields, m_session);
    auto *bytes = new QAction(QStringLiteral("Bytes\u2026"), this);
    bytes->setObjectName(QStringLiteral("BytesAction"));
    bytes->setShortcut(QKeySequence(Qt::Key_F2));
    bytes->setShortcutContext(Qt::WindowShortcut);
    addAction(bytes);
    connect(bytes, &QAction::triggered, this, [this] { showBytesWindow(); });
    auto *compare = new QAction(QStringLiteral("Compare with\u2026"), this);
    compare->setObjectName(QStringLiteral("CompareAction"));
    connect(compare, &QAction::triggered, this, [this] { ErrorDisplay::guard([this] { compareWithFile(); }); });
    // The window has no menu bar: a comparison is closed here too, once
    // the Bytes window is out of sight.
    auto *closeComparison = new QAction(QStringLiteral("Close comparison"), this);
    closeComparison->setObjectName(QStringLiteral("CloseComparisonAction"));
    closeComparison->setEnabled(false);
    connect(closeComparison, &QAction::triggered, this, [this] {
        if (m_bytes)
            m_bytes->closeComparison();
    });
    m_bytesAction = bytes;
    m_compareAction = compare;
    m_closeComparisonAction = closeComparison;
    m_backgroundActions = {bytes, compare, closeComparison};

    m_marks = new ChangeMarks(m_fields, *m_history);
    if (!m_keptFolder.isEmpty())
        new KeptEdits(m_keptFolder, *m_history);
    m_revertAllAction = addHistoryMenus(this, m_controls.surface(), m_fields, *m_history, m_backgroundActions);
}

void TForm1::offerKeptEdits()
{
    if (m_keptFolder.isEmpty())
        return;
    offerLeftEdits(this, m_keptFolder, [this]() -> EditHistory & { return history(); });
    // Edits brought back are of their own file: both dialogs open beside it,
    // as after its Load.
    if (m_history && !m_history->session().filePath().isEmpty())
        m_lastFolder = QFileInfo(m_history->session().filePath()).absolutePath();
}

const ChangeMarks &TForm1::changeMarks()
{
    makeHistory();
    return *m_marks;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The history is there before the first input reaches a control, so it
    // sees every change from the first.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::Wheel:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            makeHistory();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Nothing is asked and nothing is saved.
    event->accept();
    emit closed();
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimising the main window minimises the whole program, About included.
    if (event->type() != QEvent::WindowStateChange || !m_form2 || !m_form2->isVisible())
        return;
    if (isMinimized())
        m_form2->showMinimized();
    else if (m_form2->isMinimized())
        m_form2->showNormal();
}
