// The main window and the file it holds: its caption, Ctrl+O, Ctrl+S and
// Ctrl+Shift+S, the recent files, and the box a failed Save shows.

#include "ui/ItemFileDialog.h"
#include "ui/RecentFiles.h"
#include "ui/Unit1.h"
#include "tests/support/CommandDriver.h"
#include "tests/support/ItemBytes.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempWorkingDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWindow>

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
        whenModalShows([&](QWidget *dialog) {
            shownTitle = dialog->windowTitle();
            name = qobject_cast<ItemFileDialog *>(dialog)->fileNameBox()->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }, "QFileDialog");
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
