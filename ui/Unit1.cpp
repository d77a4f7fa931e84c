#include "ui/Unit1.h"

#include "ui/BytesWindow.h"
#include "ui/ChangeMarks.h"
#include "ui/ControlDescriptions.h"
#include "ui/DiskWatch.h"
#include "ui/EditHistory.h"
#include "ui/ErrorDisplay.h"
#include "ui/HistoryMenus.h"
#include "ui/ItemFileDialog.h"
#include "ui/ItemFileDrop.h"
#include "ui/KeptEdits.h"
#include "ui/MainWindowLayout.h"
#include "ui/OverwriteQuestion.h"
#include "ui/RadioTabStop.h"
#include "ui/RecentFiles.h"
#include "ui/WindowCaption.h"
#include "ui/WindowSetup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

namespace {

const WindowSpec mainWindow{"Form1", "Kestrel Vane's Marrowgate item Editor v0.8b", QRect(113, 39, 617, 490),
                            mainWindowLayout()};

// Runs the step once the widget has been hidden, from the event loop.
class WhenHidden : public QObject
{
public:
    WhenHidden(QWidget *widget, QObject *context, std::function<void()> step)
        : QObject(widget),
          m_context(context),
          m_step(std::move(step))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            if (m_context)
                QTimer::singleShot(0, m_context, m_step);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_step;
};

} // namespace

TForm1::TForm1(QWidget *parent, const QString &nameListFile)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_controls(setUpWindow(this, mainWindow)),
      m_ui(findMainControls(m_controls)),
      m_fields(m_ui),
      m_nameListFile(nameListFile)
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
                                   .closeComparison = m_closeComparisonAction,
                                   .lastFolder = m_lastFolder});
        connect(this, &TForm1::saved, m_bytes, &BytesWindow::savedAs);
        connect(m_bytes, &BytesWindow::comparingChanged, m_closeComparisonAction, &QAction::setEnabled);
    }
    // Opened again after a close, it comes beside the main window where that
    // stands now, not where it was closed.
    if (!m_bytes->isVisible())
        m_bytes->placeBesideMain();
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
    m_recent->add(path);
    watchFile();
}

void TForm1::BitBtn2Click(QObject *)
{
    saveDialog()->setStartFolder(m_lastFolder);
    if (!SaveDialog1->execute())
        return;
    if (saveItem(SaveDialog1->fileName()))
        SaveDialog1->setFileName(QString::fromLatin1(ItemFileDialog::initialFileName));
}

bool TForm1::saveItem(const QString &path)
{
    SaveOutcome outcome = history().save(path);
    // Over a file another program changed since, nothing is written until
    // the user says so, and then only over what was seen when asked: a
    // second change asks again.
    while (outcome.result == SaveOutcome::Result::ChangedOnDisk) {
        if (!askToOverwrite(this, path, outcome.change.inWords))
            return false;
        outcome = history().overwrite(path, outcome.change);
    }
    if (outcome.result == SaveOutcome::Result::NotStorable) {
        // The message names the text, not which of the boxes holds it: once
        // the message is read, the box shows itself.
        ErrorDisplay::show(outcome.message);
        focusBox(outcome.field);
        return false;
    }
    m_lastFolder = QFileInfo(path).absolutePath();
    m_recent->add(path);
    watchFile();
    emit saved(path);
    return true;
}

void TForm1::saveToItsFile()
{
    const QString path = history().session().filePath();
    if (path.isEmpty())
        BitBtn2Click(m_ui.BitBtn2);
    else
        saveItem(path);
}

void TForm1::focusBox(const RecordField *field)
{
    if (QLineEdit *box = field ? m_fields.box(*field) : nullptr) {
        activateWindow();
        focusInSight(box, Qt::OtherFocusReason);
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
    m_recent = new RecentFiles(m_keptFolder, this,
                               [this](const QString &path) { ErrorDisplay::guard([&] { loadItem(path); }); });
    auto *fileEntries = new QAction(this);
    fileEntries->setSeparator(true);
    m_loadAgainAction = new QAction(QStringLiteral("Load again from disk"), this);
    m_loadAgainAction->setObjectName(QStringLiteral("LoadAgainAction"));
    m_loadAgainAction->setEnabled(false);
    connect(m_loadAgainAction, &QAction::triggered, this,
            [this] { ErrorDisplay::guard([this] { loadAgainFromDisk(); }); });
    m_backgroundActions = {bytes,       compare,           closeComparison,
                           fileEntries, m_loadAgainAction, m_recent->menu()->menuAction()};

    addFileKeys();
    connect(m_history, &EditHistory::contentChanged, this, &TForm1::updateCaption);

    m_marks = new ChangeMarks(m_fields, *m_history);
    if (!m_keptFolder.isEmpty())
        new KeptEdits(m_keptFolder, *m_history);
    m_revertAllAction = addHistoryMenus(this, m_controls.surface(), m_fields, *m_history, m_backgroundActions);
}

void TForm1::addFileKeys()
{
    const auto add = [this](const char *name, const QString &text, QKeySequence key, auto command) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, command] { ErrorDisplay::guard([&] { command(); }); });
    };
    add("LoadAction", QStringLiteral("Load\u2026"), QKeySequence(Qt::ControlModifier | Qt::Key_O),
        [this] { BitBtn1Click(m_ui.BitBtn1); });
    add("SaveAction", QStringLiteral("Save"), QKeySequence(Qt::ControlModifier | Qt::Key_S),
        [this] { saveToItsFile(); });
    add("SaveAsAction", QStringLiteral("Save as\u2026"),
        QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S), [this] { BitBtn2Click(m_ui.BitBtn2); });
}

void TForm1::updateCaption()
{
    const QString &path = m_history->session().filePath();
    // An undo or redo across a Load moves to another file: that one is
    // watched, and looked at as it is now.
    if (path != m_watchedFile && isVisible()) {
        watchFile();
        QTimer::singleShot(0, this, [this] { ErrorDisplay::guard([this] { lookAtFile(); }); });
    }
    setWindowTitle(windowCaption(QString::fromLatin1(mainWindow.caption), path, m_fileOnDisk));
    setWindowModified(m_history->holdsUnsaved());
}

void TForm1::watchFile()
{
    if (!m_diskWatch) {
        m_diskWatch = new DiskWatch(this);
        connect(m_diskWatch, &DiskWatch::touched, this, [this] { ErrorDisplay::guard([this] { lookAtFile(); }); });
    }
    m_watchedFile = history().session().filePath();
    m_diskWatch->watch(m_watchedFile);
    setFileOnDisk(FileOnDisk::AsLoaded);
}

void TForm1::lookAtFile()
{
    // A box or dialog is up: the file is read once it has gone, and what
    // the user answers there is never overtaken.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (!m_lookPending)
            new WhenHidden(modal, this, [this] { ErrorDisplay::guard([this] { lookAtFile(); }); });
        m_lookPending = true;
        return;
    }
    m_lookPending = false;
    const EditSession &session = history().session();
    const QString path = session.filePath();
    if (path.isEmpty())
        return;
    m_diskWatch->watch(path);
    const std::optional<DiskChange> change = session.changeOnDisk();
    if (!change) {
        setFileOnDisk(FileOnDisk::AsLoaded);
    } else if (!QFileInfo::exists(path)) {
        setFileOnDisk(FileOnDisk::Gone);
    } else if (session.holdsUnsaved()) {
        // Nothing pops up while the user types: the title says it, the
        // menu offers the file, and the next Save asks.
        setFileOnDisk(FileOnDisk::Changed);
    } else {
        try {
            history().loadAgain();
            m_diskWatch->watch(path);
            setFileOnDisk(FileOnDisk::AsLoaded);
        } catch (const EditorError &) {
            // Caught half written, or unreadable now: said in the title, and
            // the next change is looked at again.
            setFileOnDisk(FileOnDisk::Changed);
        }
    }
    emit fileLookedAt();
}

void TForm1::setFileOnDisk(FileOnDisk onDisk)
{
    m_fileOnDisk = onDisk;
    m_loadAgainAction->setEnabled(onDisk == FileOnDisk::Changed);
    updateCaption();
}

void TForm1::loadAgainFromDisk()
{
    history().loadAgain();
    watchFile();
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

RecentFiles &TForm1::recentFiles()
{
    makeHistory();
    return *m_recent;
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
