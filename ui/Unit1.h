#pragma once

#include "io/FileSystemCalls.h"
#include "lists/LineList.h"
#include "lists/NameListLayout.h"
#include "record/ItemRecord.h"
#include "session/ItemSession.h"
#include "ui/ControlLayout.h"
#include "ui/FieldBindings.h"
#include "ui/MainControls.h"
#include "ui/WindowCaption.h"

#include <QWidget>

class BytesWindow;
class ChangeMarks;
class EditHistory;
class DiskWatch;
class ItemFileDialog;
class RecentFiles;
class QAbstractButton;
class QAction;

// The main window: every control of the item, the four commands and the two
// file dialogs.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // The name list is read from nameListFile, by default "Data.txt" in the
    // working directory.
    explicit TForm1(QWidget *parent = nullptr,
                    const QString &nameListFile = QString::fromLatin1(ItemSession::defaultNameListFile));
    ~TForm1() override;

    // The About dialog, shown by Button1; created after this window.
    void setAboutDialog(QWidget *form2) { m_form2 = form2; }

    // Every control by its component name, for those who find controls as
    // scripts and accessibility tools do.
    const ControlSet &controls() const { return m_controls; }
    // The controls the window works with, and the control of each field.
    const MainControls &mainControls() const { return m_ui; }
    const FieldControls &fieldControls() const { return m_fields; }
    // The window's one history of changes, and the marks of changed fields.
    // Made by makeHistory at the first input the window gets, or the first
    // Load, Save or Bytes window, whichever comes first: start-up does not
    // wait for them.
    EditHistory &history();
    const ChangeMarks &changeMarks();
    // Made when first asked for: a file dialog costs as much to build as
    // the rest of the window, and many sessions never open one of them.
    ItemFileDialog *openDialog();
    // The record's bytes beside this window: made when first opened (F2),
    // brought to the front when open. Null until then.
    BytesWindow *showBytesWindow();
    // The files last loaded or saved, kept beside the kept edits.
    RecentFiles &recentFiles();
    // Opens the Bytes window and asks for a file to compare the record with.
    void compareWithFile();
    ItemFileDialog *saveDialog();

    // The name list read at start-up; empty when it could not be read.
    const LineList &nameList() const { return m_session.nameList(); }

    // The record being edited: all zero until a file has been loaded.
    const ItemRecord &itemData() const { return m_session.itemData(); }

    // Where the last Load found the marker lines of the name list.
    const NameListMarkers &markers() const { return m_session.markers(); }

    // Where Load and Save take their file access from; tests put a failing
    // one in its place.
    void setFileSystemCalls(FileSystemCalls &calls) { m_session.setFileSystemCalls(calls); }

    // Where the window keeps its edits that no Save has written, from its
    // first input on; empty (the default): nowhere. Set before any input.
    void setKeptStateFolder(const QString &folder) { m_keptFolder = folder; }
    // Offers back the edits an earlier run left there, if any.
    void offerKeptEdits();

    void FormCreate(QObject *sender);
    void FormDestroy(QObject *sender);
    void BitBtn1Click(QObject *sender);
    // Every step of Load after its dialog, for a file named by other means
    // (the command line, a drop) as if it had been picked in the dialog: it
    // throws with the record and the controls as far as the failing step
    // left them, so callers run it under the error guard.
    void loadItem(const QString &path);
    void BitBtn2Click(QObject *sender);
    // Save's steps after its dialog, for a file named by other means: the
    // same store, write and messages. False when a box stopped it.
    bool saveItem(const QString &path);
    // Ctrl+S: a Save to the file last loaded or saved, with no dialog and no
    // replace question; with no such file, the Save button.
    void saveToItsFile();
    void Button1Click(QObject *sender);
    void Button2Click(QObject *sender);

signals:
    // Closing this window ends the program, whatever else is open.
    void closed();
    // A Save has written the record as this file.
    void saved(const QString &path);
    // The file was looked at after a change on disk, and loaded again or not.
    void fileLookedAt();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Makes the history and what works on it: the marks, the kept edits,
    // the menus, and the Bytes window's actions. Once; later calls do nothing.
    void makeHistory();
    void bindClick(QAbstractButton *button, void (TForm1::*handler)(QObject *));
    // The box a Save stopped at, with its text selected.
    void focusBox(const RecordField *field);
    // The caption names the file the window holds, and marks unsaved edits.
    void updateCaption();
    // Ctrl+O, Ctrl+S and Ctrl+Shift+S, made with the history.
    void addFileKeys();
    // The file the window holds is watched from its Load or Save on, as it
    // is on disk then; a change another program makes is looked at once no
    // modal box is up: loaded again when nothing is unsaved, else said.
    void watchFile();
    void lookAtFile();
    void setFileOnDisk(FileOnDisk onDisk);
    void loadAgainFromDisk();

    ControlSet m_controls;
    MainControls m_ui;
    FieldControls m_fields;
    ItemFileDialog *OpenDialog1 = nullptr;
    ItemFileDialog *SaveDialog1 = nullptr;
    QWidget *m_form2 = nullptr;
    QString m_nameListFile;
    // Where both file dialogs open: the folder of the last file loaded or
    // saved, as the system's dialogs remember it; empty for the working one.
    QString m_lastFolder;
    QString m_keptFolder;
    // The record, the name list and the markers, and the steps over them.
    ItemSession m_session;
    EditHistory *m_history = nullptr;
    // The Bytes window's entries of the background menu, made with the
    // history, and "Revert all", which the Bytes window offers too.
    QList<QAction *> m_backgroundActions;
    QAction *m_bytesAction = nullptr;
    QAction *m_compareAction = nullptr;
    QAction *m_closeComparisonAction = nullptr;
    QAction *m_revertAllAction = nullptr;
    ChangeMarks *m_marks = nullptr;
    RecentFiles *m_recent = nullptr;
    DiskWatch *m_diskWatch = nullptr;
    QString m_watchedFile; // the session's file as last watched
    FileOnDisk m_fileOnDisk = FileOnDisk::AsLoaded;
    // A change was told while a modal box was up: looked at once it is gone.
    bool m_lookPending = false;
    QAction *m_loadAgainAction = nullptr;
    BytesWindow *m_bytes = nullptr;
};
