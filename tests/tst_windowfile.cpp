// The main window and the file it holds: its caption, Ctrl+O, Ctrl+S and
// Ctrl+Shift+S, the recent files, the box a failed Save shows; a Save that
// asks before it undoes another program's change (a second window, mgi set),
// and a change on disk noticed, loaded again or said.

#include "record/RecordFields.h"
#include "tests/support/CommandDriver.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ApplicationTitle.h"
#include "ui/ChangeMarks.h"
#include "ui/EditHistory.h"
#include "ui/ItemFileDialog.h"
#include "ui/RecentFiles.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

const QString caption = QStringLiteral("Kestrel Vane's Marrowgate item Editor v0.8b");

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The title as the window system shows it, Qt's mark replaced.
QString shownTitle(const QWidget &window)
{
    return window.windowHandle()->title();
}

bool inSight(const QWidget *control)
{
    const auto *scroller = control->window()->findChild<QScrollArea *>(QStringLiteral("ScrollBox"));
    const QWidget *viewport = scroller->viewport();
    const QRect at(viewport->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))), control->size());
    return viewport->rect().contains(at);
}

// The entries of the background menu's "Recent files", each picked when
// named by `trigger`.
QStringList recentEntries(TForm1 &form, const QString &trigger = {})
{
    QStringList entries;
    QTimer::singleShot(0, [&entries, trigger] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QMenu *recent = nullptr;
        for (QAction *entry : menu->actions())
            if (entry->objectName() == QLatin1String("RecentFilesAction"))
                recent = entry->menu();
        menu->close();
        if (!recent)
            return;
        // As it fills itself when it opens.
        emit recent->aboutToShow();
        QAction *chosen = nullptr;
        for (QAction *entry : recent->actions()) {
            entries << entry->text() + (entry->isEnabled() ? QString() : QStringLiteral("|off"));
            if (!trigger.isEmpty() && entry->text().endsWith(trigger))
                chosen = entry;
        }
        if (chosen)
            chosen->trigger();
    });
    form.history(); // as the right click's press makes it
    QWidget *surface = form.findChild<QWidget *>(QStringLiteral("Surface"));
    emit surface->customContextMenuRequested(QPoint(5, 5));
    return entries;
}

// What the changed-on-disk question showed, and the answer given to it.
struct QuestionSeen
{
    bool shown = false;
    QString caption;
    QString text;
    QString informative;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
};

// Answers the next changed-on-disk question with the button of that name,
// or with Escape for "Escape".
void answerChangedOnDisk(QuestionSeen &seen, const QString &answer)
{
    whenModalShows(
        [&seen, answer](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            seen.shown = box->objectName() == QLatin1String("ChangedOnDiskBox");
            seen.caption = box->windowTitle();
            seen.text = box->text();
            seen.informative = box->informativeText();
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text();
            seen.buttons.sort();
            seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            seen.escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
            if (answer == u"Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->findChild<QPushButton *>(answer)->click();
        },
        "QMessageBox");
}

// A new file written beside the old one and renamed over it, as careful
// programs write.
void replaceAtomically(const QString &path, const QByteArray &bytes)
{
    const QString beside = path + QStringLiteral(".new");
    QFile file(beside);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(beside));
    file.close();
    std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData());
}

// The real mgi program, as a user runs it beside the window.
int runMgiSet(const QString &folder, const QStringList &arguments)
{
    QProcess mgi;
    mgi.setWorkingDirectory(folder);
    mgi.start(QStringLiteral(MGI_BINARY), QStringList{QStringLiteral("set")} + arguments);
    if (!mgi.waitForFinished(30000))
        return -1;
    return mgi.exitCode();
}

quint16 twoBytesAt(const QByteArray &bytes, int offset)
{
    return quint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

} // namespace

class WindowFileTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    std::unique_ptr<TForm1> m_form;

    TForm1 &form() { return *m_form; }
    const MainControls &ui() { return form().mainControls(); }

    void activate()
    {
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(&form());
        QVERIFY(QTest::qWaitForWindowActive(&form()));
    }

    void press(QKeyCombination key)
    {
        QTest::keyClick(form().focusWidget() ? form().focusWidget() : &form(), key.key(), key.keyboardModifiers());
    }

    void newWindow(const QString &keptFolder = {})
    {
        m_form = std::make_unique<TForm1>();
        form().setKeptStateFolder(keptFolder);
        form().show();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        m_dir->write("Data.txt", ::contentsOf(defaultNameListPath()));
        m_dir->write("item.mgi", normalised(patternBytes(400, 31)));
        newWindow();
    }

    void cleanup()
    {
        m_form.reset();
        m_dir.reset();
        VERIFY_MODAL_ANSWERS_SETTLED();
    }

    // The caption alone until a file is loaded or saved, then the file's
    // own name before it, marked while edits are unsaved.
    void captionNamesTheFileAndItsUnsavedEdits()
    {
        QCOMPARE(shownTitle(form()), caption);
        loadThroughDialog(form(), m_dir->filePath("item.mgi"));
        QCOMPARE(shownTitle(form()), QStringLiteral("item.mgi \u2014 ") + caption);
        activate();
        typeInto(ui().Edit9, QStringLiteral("12"));
        QCOMPARE(shownTitle(form()), QStringLiteral("item.mgi* \u2014 ") + caption);
        QDir(m_dir->path()).mkdir(QStringLiteral("sub"));
        saveThroughDialog(form(), m_dir->filePath("sub/other.mgi"));
        QCOMPARE(shownTitle(form()), QStringLiteral("other.mgi \u2014 ") + caption);
        activate();
        press(Qt::ControlModifier | Qt::Key_Z); // the typing: unsaved again
        QCOMPARE(shownTitle(form()), QStringLiteral("other.mgi* \u2014 ") + caption);
        press(Qt::ControlModifier | Qt::Key_Z); // the Load: no file again
        QCOMPARE(shownTitle(form()), caption);
    }

    void aNameWithQtsMarkIsShownAsItIs()
    {
        m_dir->write("odd[*].mgi", normalised(patternBytes(400, 32)));
        form().loadItem(m_dir->filePath("odd[*].mgi"));
        QCOMPARE(shownTitle(form()), QStringLiteral("odd[*].mgi \u2014 ") + caption);
    }

    // Ctrl+S writes the file last loaded or saved, asking nothing.
    void ctrlSSavesToItsFileWithoutAQuestion()
    {
        form().loadItem(m_dir->filePath("item.mgi"));
        activate();
        typeInto(ui().Edit2, QStringLiteral("77"));
        {
            UnexpectedModalWatch noBox;
            press(Qt::ControlModifier | Qt::Key_S);
            QCOMPARE(noBox.closed(), QStringList());
        }
        QCOMPARE(quint8(::contentsOf(m_dir->filePath("item.mgi")).at(380)), quint8(77));
        QVERIFY(!form().isWindowModified());
        // The dialog's own name is left as the last dialog left it.
        QCOMPARE(form().saveDialog()->fileName(), QStringLiteral("*.mgi"));

        // A box that holds no integer stops it as it stops the Save button.
        const QByteArray before = ::contentsOf(m_dir->filePath("item.mgi"));
        typeInto(ui().Edit3, QStringLiteral("12x"));
        ErrorBoxSeen error;
        readAndCloseNextErrorBox(error);
        press(Qt::ControlModifier | Qt::Key_S);
        QCOMPARE(error.text, QStringLiteral("'12x' is not a valid integer value."));
        QCOMPARE(::contentsOf(m_dir->filePath("item.mgi")), before);
        QCOMPARE(form().focusWidget(), static_cast<QWidget *>(ui().Edit3));
    }

    // With no file loaded or saved, Ctrl+S is the Save button; Ctrl+Shift+S
    // always is, and Ctrl+O is Load. Each dialog keeps its "*.mgi".
    void keysOpenTheDialogs_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("Ctrl+S, no file") << false << (Qt::ControlModifier | Qt::Key_S) << "Save MGI file";
        QTest::newRow("Ctrl+Shift+S, no file")
            << false << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S) << "Save MGI file";
        QTest::newRow("Ctrl+Shift+S, a file loaded")
            << true << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S) << "Save MGI file";
        QTest::newRow("Ctrl+O") << false << (Qt::ControlModifier | Qt::Key_O) << "Open MGI file";
        QTest::newRow("Ctrl+O, a file loaded") << true << (Qt::ControlModifier | Qt::Key_O) << "Open MGI file";
    }

    void keysOpenTheDialogs()
    {
        QFETCH(bool, loaded);
        QFETCH(QKeyCombination, key);
        QFETCH(QString, title);
        if (loaded)
            form().loadItem(m_dir->filePath("item.mgi"));
        activate();
        QString shownTitle, name;
        whenModalShows(
            [&](QWidget *dialog) {
                shownTitle = dialog->windowTitle();
                name = qobject_cast<ItemFileDialog *>(dialog)->fileNameBox()->text();
                QTest::keyClick(dialog, Qt::Key_Escape);
            },
            "QFileDialog");
        // The first key of a window: the keys are there from it on.
        press(key);
        QCOMPARE(shownTitle, title);
        QCOMPARE(name, QStringLiteral("*.mgi"));
    }

    // The last eight files loaded or saved, newest first, kept beside the
    // kept edits for the next start and for a second copy; picking one
    // loads it, and a missing one says so and leaves the list.
    void recentFilesAreOfferedAndKept()
    {
        const QString kept = m_dir->filePath("kept");
        newWindow(kept);
        QCOMPARE(recentEntries(form()), QStringList{"No file loaded or saved yet|off"});
        QStringList names;
        for (int i = 1; i <= 9; ++i) {
            names.prepend(QStringLiteral("r%1.mgi").arg(i));
            m_dir->write(names.first(), normalised(patternBytes(400, 40 + i)));
            form().loadItem(m_dir->filePath(names.first()));
        }
        saveThroughDialog(form(), m_dir->filePath("r3.mgi")); // to the front again
        names.removeAll(QStringLiteral("r3.mgi"));
        names.prepend(QStringLiteral("r3.mgi"));
        names = names.mid(0, RecentFiles::kept); // the oldest is gone for good
        const auto expected = [&](const QStringList &files) {
            QStringList entries;
            for (int i = 0; i < files.size(); ++i)
                entries << QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(m_dir->filePath(files[i])));
            return entries;
        };
        activate();
        QCOMPARE(recentEntries(form()), expected(names));

        // A second copy, or the next start, offers the same.
        newWindow(kept);
        QCOMPARE(recentEntries(form()), expected(names));
        recentEntries(form(), QStringLiteral("r5.mgi"));
        QCOMPARE(shownTitle(form()), QStringLiteral("r5.mgi \u2014 ") + caption);
        names.removeAll(QStringLiteral("r5.mgi"));
        names.prepend(QStringLiteral("r5.mgi"));

        QFile::remove(m_dir->filePath("r7.mgi"));
        ErrorBoxSeen error;
        readAndCloseNextErrorBox(error);
        recentEntries(form(), QStringLiteral("r7.mgi"));
        QCOMPARE(error.text, QDir::toNativeSeparators(m_dir->filePath("r7.mgi"))
                                 + QStringLiteral(" is no longer there; it is taken off the recent files."));
        QCOMPARE(shownTitle(form()), QStringLiteral("r5.mgi \u2014 ") + caption);
        names.removeAll(QStringLiteral("r7.mgi"));
        QCOMPARE(recentEntries(form()), expected(names));
    }

    // Two windows on one file: a Save of the second, then a Save of the
    // first, which still holds the price it loaded, asks before it puts
    // that price back; Cancel writes nothing, Overwrite writes.
    void twoWindowsOnOneFileAskBeforeUndoingEachOther()
    {
        const QString same = m_dir->filePath("same.mgi");
        m_dir->write("same.mgi", normalised(patternBytes(400, 33)));
        form().loadItem(same);
        TForm1 second;
        second.show();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        second.loadItem(same);

        activate();
        typeInto(ui().Edit9, QStringLiteral("9")); // MinDmg, in the first
        QApplication::setActiveWindow(&second);
        QVERIFY(QTest::qWaitForWindowActive(&second));
        typeInto(second.mainControls().Edit30, QStringLiteral("2222")); // Price, in the second
        {
            UnexpectedModalWatch noBox;
            QTest::keyClick(second.mainControls().Edit30, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(noBox.closed(), QStringList());
        }
        const QByteArray secondSaved = ::contentsOf(same);
        const int price = recordField(Field::Price).offset;
        QCOMPARE(twoBytesAt(secondSaved, price) | quint8(secondSaved[price + 2]) << 16, 2222);

        // The first window has unsaved edits: its title says it, nothing pops up.
        QSignalSpy lookedAt(&form(), &TForm1::fileLookedAt);
        QVERIFY(lookedAt.wait(5000));
        QCOMPARE(shownTitle(form()), QStringLiteral("same.mgi (changed on disk)* \u2014 ") + caption);

        // Its Save button: the dialog's replace question, then this one.
        QuestionSeen seen;
        whenModalShows(
            [&](QWidget *dialog) {
                whenModalShows(
                    [&](QWidget *replace) {
                        answerChangedOnDisk(seen, QStringLiteral("CancelButton"));
                        qobject_cast<QMessageBox *>(replace)->button(QMessageBox::Yes)->click();
                    },
                    "QMessageBox");
                QLineEdit *name = qobject_cast<ItemFileDialog *>(dialog)->fileNameBox();
                name->setText(same);
                QTest::keyClick(name, Qt::Key_Return);
            },
            "QFileDialog");
        activate();
        ui().BitBtn2->click();
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, applicationTitle());
        QCOMPARE(seen.text, QStringLiteral("same.mgi was changed by another program since it was loaded."));
        QVERIFY2(seen.informative.contains(u"Price") && seen.informative.contains(u"2222"),
                 qPrintable(seen.informative));
        QCOMPARE(seen.buttons, (QStringList{"Cancel", "Overwrite"}));
        QCOMPARE(seen.defaultButton, QStringLiteral("Cancel"));
        QCOMPARE(seen.escapeButton, QStringLiteral("Cancel"));
        QCOMPARE(::contentsOf(same), secondSaved);

        // Ctrl+S asks the same; Escape is Cancel, Overwrite writes.
        QuestionSeen again;
        answerChangedOnDisk(again, QStringLiteral("Escape"));
        activate();
        press(Qt::ControlModifier | Qt::Key_S);
        QCOMPARE(again.text, seen.text);
        QCOMPARE(::contentsOf(same), secondSaved);
        QuestionSeen last;
        answerChangedOnDisk(last, QStringLiteral("OverwriteButton"));
        activate();
        press(Qt::ControlModifier | Qt::Key_S);
        QVERIFY(last.shown);
        const QByteArray firstSaved = ::contentsOf(same);
        QCOMPARE(twoBytesAt(firstSaved, 232), quint16(9));
        // The first window's price: the other program's is replaced, as asked.
        QVERIFY((twoBytesAt(firstSaved, price) | quint8(firstSaved[price + 2]) << 16) != 2222);
        QCOMPARE(shownTitle(form()), QStringLiteral("same.mgi \u2014 ") + caption);
        // Written, and what is known of the file from now on: no question.
        UnexpectedModalWatch noBox;
        activate();
        typeInto(ui().Edit9, QStringLiteral("10"));
        press(Qt::ControlModifier | Qt::Key_S);
        QCOMPARE(noBox.closed(), QStringList());
        QCOMPARE(twoBytesAt(::contentsOf(same), 232), quint16(10));
    }

    // mgi set, run as a program between a Load and a Save: the Save asks
    // before it puts Armor back.
    void mgiSetBetweenLoadAndSaveIsAskedAbout()
    {
        const QString same = m_dir->filePath("same.mgi");
        m_dir->write("same.mgi",
                     normalised(with(patternBytes(400, 34), recordField(Field::Armor).offset, QByteArray(2, '\0'))));
        form().loadItem(same);
        activate();
        typeInto(ui().Edit2, QStringLiteral("12"));
        QCOMPARE(runMgiSet(m_dir->path(), {QStringLiteral("same.mgi"), QStringLiteral("Armor=50")}), 0);
        const QByteArray setByMgi = ::contentsOf(same);
        QCOMPARE(twoBytesAt(setByMgi, recordField(Field::Armor).offset), quint16(50));

        QuestionSeen seen;
        answerChangedOnDisk(seen, QStringLiteral("CancelButton"));
        activate();
        press(Qt::ControlModifier | Qt::Key_S);
        QVERIFY(seen.shown);
        QVERIFY2(seen.informative.contains(u"Armor"), qPrintable(seen.informative));
        QCOMPARE(::contentsOf(same), setByMgi);
    }

    // A file replaced by another program: loaded again as one step when
    // nothing is unsaved (Ctrl+Z goes back to what was loaded before);
    // with unsaved edits, said in the title and offered in the menu, and
    // nothing pops up. A file removed is said the same way.
    void aChangeOnDiskIsNoticed_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("how");
        QTest::newRow("replaced, nothing unsaved") << false << "replaced";
        QTest::newRow("written in place, nothing unsaved") << false << "in place";
        QTest::newRow("replaced, unsaved edits") << true << "replaced";
        QTest::newRow("removed, nothing unsaved") << false << "removed";
        QTest::newRow("renamed away, unsaved edits") << true << "renamed";
    }

    void aChangeOnDiskIsNoticed()
    {
        QFETCH(bool, unsaved);
        QFETCH(QString, how);
        const QString path = m_dir->filePath("item.mgi");
        form().loadItem(path);
        const QString loaded = ui().Edit9->text();
        if (unsaved) {
            activate();
            typeInto(ui().Edit3, QStringLiteral("7"));
        }
        QByteArray changed = ::contentsOf(path);
        changed[232] = char(changed[232] ^ 0x21);
        const QString changedMinDmg = QString::number(twoBytesAt(changed, 232));

        UnexpectedModalWatch noBox;
        QSignalSpy lookedAt(&form(), &TForm1::fileLookedAt);
        if (how == u"replaced")
            replaceAtomically(path, changed);
        else if (how == u"in place")
            m_dir->write("item.mgi", changed);
        else if (how == u"removed")
            QFile::remove(path);
        else
            QFile::rename(path, m_dir->filePath("elsewhere.mgi"));
        QVERIFY(lookedAt.wait(5000));
        QCOMPARE(noBox.closed(), QStringList());
        auto *loadAgain = form().findChild<QAction *>(QStringLiteral("LoadAgainAction"));

        if (how == u"removed" || how == u"renamed") {
            QCOMPARE(shownTitle(form()),
                     QStringLiteral("item.mgi (no longer on disk)%1 \u2014 ").arg(unsaved ? "*" : "") + caption);
            QCOMPARE(ui().Edit9->text(), loaded);
            QVERIFY(!loadAgain->isEnabled());
            return;
        }
        if (!unsaved) {
            QCOMPARE(ui().Edit9->text(), changedMinDmg);
            QCOMPARE(shownTitle(form()), QStringLiteral("item.mgi \u2014 ") + caption);
            press(Qt::ControlModifier | Qt::Key_Z);
            QCOMPARE(ui().Edit9->text(), loaded);
            return;
        }
        QCOMPARE(ui().Edit9->text(), loaded);
        QCOMPARE(ui().Edit3->text(), QStringLiteral("7"));
        QCOMPARE(shownTitle(form()), QStringLiteral("item.mgi (changed on disk)* \u2014 ") + caption);
        QVERIFY(loadAgain->isEnabled());
        loadAgain->trigger();
        QCOMPARE(ui().Edit9->text(), changedMinDmg);
        QCOMPARE(shownTitle(form()), QStringLiteral("item.mgi \u2014 ") + caption);
        // The edits stay one Ctrl+Z away.
        press(Qt::ControlModifier | Qt::Key_Z);
        QCOMPARE(ui().Edit3->text(), QStringLiteral("7"));
    }

    // The window's own Save is no change on disk.
    void theWindowsOwnSaveIsNoChange()
    {
        const QString path = m_dir->filePath("item.mgi");
        form().loadItem(path);
        activate();
        typeInto(ui().Edit9, QStringLiteral("321"));
        press(Qt::ControlModifier | Qt::Key_S);
        const int steps = form().history().session().stepCount();
        QSignalSpy lookedAt(&form(), &TForm1::fileLookedAt);
        QVERIFY(lookedAt.wait(5000));
        QCOMPARE(form().history().session().stepCount(), steps);
        QCOMPARE(shownTitle(form()), QStringLiteral("item.mgi \u2014 ") + caption);
        QCOMPARE(ui().Edit9->text(), QStringLiteral("321"));
    }

    // While a box or dialog is up nothing is read: the change is looked at
    // once it has gone.
    void aChangeWhileABoxIsUpIsLookedAtAfterIt()
    {
        const QString path = m_dir->filePath("item.mgi");
        form().loadItem(path);
        const QString loaded = ui().Edit9->text();
        QByteArray changed = ::contentsOf(path);
        changed[232] = char(changed[232] ^ 0x21);
        QString duringDialog;
        bool lookedAtDuringDialog = true;
        whenModalShows(
            [&](QWidget *dialog) {
                QSignalSpy lookedAt(&form(), &TForm1::fileLookedAt);
                replaceAtomically(path, changed);
                lookedAtDuringDialog = lookedAt.wait(800);
                duringDialog = ui().Edit9->text();
                QTest::keyClick(dialog, Qt::Key_Escape);
            },
            "QFileDialog");
        activate();
        QSignalSpy lookedAt(&form(), &TForm1::fileLookedAt);
        press(Qt::ControlModifier | Qt::Key_O);
        QVERIFY(!lookedAtDuringDialog);
        QCOMPARE(duringDialog, loaded);
        QVERIFY(lookedAt.wait(5000));
        QCOMPARE(ui().Edit9->text(), QString::number(twoBytesAt(changed, 232)));
    }

    // The blank window's empty boxes are not filled yet rather than wrong:
    // no mark, though a Save would stop at the first; what is typed is.
    void theBlankWindowsEmptyBoxesAreNotMarked()
    {
        typeInto(ui().Edit24, QStringLiteral("Blade"));
        const ChangeMarks &marks = form().changeMarks();
        QCOMPARE(marks.saveNote(recordField(Field::Strength)), QString());
        QVERIFY(!ui().Edit2->findChild<QWidget *>(QStringLiteral("Edit2StoresOtherwise")));
        typeInto(ui().Edit3, QStringLiteral("12x"));
        QCOMPARE(marks.saveNote(recordField(Field::Magic)), QStringLiteral("not an integer: a Save stops here"));
    }

    // The box a failed Save stops at is scrolled into sight.
    void theBoxASaveStopsAtIsInSight()
    {
        form().loadItem(m_dir->filePath("item.mgi"));
        typeInto(ui().Edit8, QStringLiteral("none"));
        form().resize(260, 180);
        ui().Edit24->setFocus();
        QTRY_VERIFY(!inSight(ui().Edit8));
        ErrorBoxSeen error;
        saveThroughDialog(form(), m_dir->filePath("saved.mgi"), &error);
        QVERIFY(error.shown);
        QCOMPARE(form().focusWidget(), static_cast<QWidget *>(ui().Edit8));
        QVERIFY(inSight(ui().Edit8));
    }
};

QTEST_MAIN(WindowFileTest)
#include "tst_windowfile.moc"
