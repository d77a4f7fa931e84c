/*
 * Starts the whole editor in a fresh working directory for each test and checks what start-up does
 * with the name list file Data.txt, the About dialog Form2 and the way the program ends. Each test
 * makes a TempWorkingDir and writes Data.txt or leaves it out. It then calls runEditorWith, whose
 * lambda receives the main TForm1, inspects it and ends the run with Button2 or close(); the exit
 * code runEditorWith returns must be 0. Helpers set up before the run handle modal boxes:
 * readAndCloseNextErrorBox records the next error box in an ErrorBoxSeen, whenModalShows runs a
 * check while a box is up, and UnexpectedModalWatch lists boxes that should not have appeared.
 */
#include "app/Startup.h"
#include "tests/support/EditorRun.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ApplicationTitle.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// Buttons are looked up by object name among the window's children, so these tests depend on the
// names Button1 and Button2.
void click(QWidget *window, const char *button)
{
    QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and uses VERIFY_MODAL_ANSWERS_SETTLED to check that the modal answers
    // the test arranged are settled before the next test starts.
    void cleanup() { VERIFY_MODAL_ANSWERS_SETTLED(); }

    void missingNameListIsReportedBeforeTheWindowAndStartUpGoesOn()
    {
        TempWorkingDir dir;
        ErrorBoxSeen seen;
        // Starts true so that the check on the hidden window fails if the error box never appears
        // and the callback never runs.
        bool windowShownDuringBox = true;
        whenModalShows([&](QWidget *) { windowShownDuringBox = visibleTopLevels("Form1") > 0; }, "QMessageBox");
        readAndCloseNextErrorBox(seen);

        // The value -1 tells a lambda that never ran apart from an empty list of zero lines.
        qsizetype lines = -1;
        QString focused;
        const int exitCode = runEditorWith([&](TForm1 &form1) {
            lines = form1.nameList().count();
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            click(&form1, "Button2");
        });

        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("Cannot open file Data.txt."));
        QCOMPARE(seen.caption, applicationTitle());
        QCOMPARE(seen.buttonCount, 1);
        QVERIFY(seen.stopIcon);
        QVERIFY(!windowShownDuringBox);
        QCOMPARE(lines, 0);
        QCOMPARE(focused, QStringLiteral("Edit24"));
        QCOMPARE(exitCode, 0);
    }

    void nameListComesFromTheWorkingDirectory()
    {
        TempWorkingDir dir;
        // The file mixes a CRLF ending, an LF ending and a last line with no ending. Each must
        // give one line without its ending characters.
        dir.write("Data.txt", "zero\r\none\ntwo");
        UnexpectedModalWatch watch;

        QStringList lines;
        const int exitCode = runEditorWith([&](TForm1 &form1) {
            lines = form1.nameList().lines();
            click(&form1, "Button2");
        });

        QCOMPARE(lines, (QStringList{"zero", "one", "two"}));
        QCOMPARE(watch.closed(), QStringList());
        QCOMPARE(exitCode, 0);
    }

    // Start-up must not freeze on a name list that is a pipe nobody writes
    // to, a socket or a device that never ends.
    void specialNameListsDoNotHoldStartUp_data()
    {
        QTest::addColumn<SpecialFile>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("pipe without a writer: an empty list") << SpecialFile::PipeWithoutWriter << QString();
        QTest::newRow("UNIX socket") << SpecialFile::Socket << "Cannot open file Data.txt.";
        QTest::newRow("device that never ends: an empty list") << SpecialFile::EndlessDevice << QString();
    }

    void specialNameListsDoNotHoldStartUp()
    {
        QFETCH(SpecialFile, kind);
        QFETCH(QString, message);
        TempWorkingDir dir;
        makeSpecialFile(kind, dir.filePath("Data.txt"));
        ErrorBoxSeen seen;
        // Only one watcher is armed. With no expected message any box is unexpected; otherwise the
        // next error box is read, closed and its text compared.
        std::optional<UnexpectedModalWatch> noBox;
        if (message.isEmpty())
            noBox.emplace();
        else
            readAndCloseNextErrorBox(seen);

        const HangWatchdog watchdog(30);
        QElapsedTimer clock;
        clock.start();
        qint64 untilShown = -1;
        qsizetype lines = -1;
        const int exitCode = runEditorWith([&](TForm1 &form1) {
            untilShown = clock.elapsed();
            lines = form1.nameList().count();
            click(&form1, "Button2");
        });

        // untilShown stays -1 if the lambda never ran, so this check fails then too. The failure
        // message carries the measured milliseconds.
        QVERIFY2(untilShown >= 0 && untilShown < 5000, qPrintable(QString::number(untilShown) + " ms"));
        if (noBox)
            QCOMPARE(noBox->closed(), QStringList());
        else
            QCOMPARE(seen.text, message);
        QCOMPARE(lines, 0);
        QCOMPARE(exitCode, 0);
    }

    void aboutIsOneWindowShownAgainWhereItWasAndExitEndsWithItOpen()
    {
        TempWorkingDir dir;
        dir.write("Data.txt", "x\n");
        int shownAfterTwoClicks = -1;
        bool frontAfterSecondClick = false;
        bool hiddenByItsButton = false;
        QRect firstPlace, secondPlace;
        QWidget *firstInstance = nullptr, *secondInstance = nullptr;
        bool mainStillUsable = false;
        bool aboutCameToFront = false;
        bool mainActiveAgain = false;

        bool aboutHiddenAtStart = false;
        const int exitCode = runEditorWith([&](TForm1 &form1) {
            // The About dialog Form2 exists hidden before any click. Button1 on the main window
            // shows it, and it must become the active window.
            aboutHiddenAtStart = !topLevel("Form2")->isVisible();
            click(&form1, "Button1");
            QWidget *about = topLevel("Form2");
            aboutCameToFront = QTest::qWaitForWindowActive(about);
            firstInstance = about;
            firstPlace = about->frameGeometry();

            form1.activateWindow();
            mainActiveAgain = QTest::qWaitForWindowActive(&form1);
            // With the main window active again, a second click must not open a second Form2.
            // Exactly one stays visible, and it comes back to the front.
            click(&form1, "Button1");
            shownAfterTwoClicks = visibleTopLevels("Form2");
            frontAfterSecondClick = QTest::qWaitForWindowActive(about);

            click(about, "Button1");
            hiddenByItsButton = !about->isVisible();
            click(&form1, "Button1");
            secondInstance = topLevel("Form2");
            secondPlace = secondInstance->frameGeometry();
            mainStillUsable = form1.isEnabled();

            // Exit with the About dialog still open.
            click(&form1, "Button2");
        });

        QVERIFY(aboutHiddenAtStart);
        QVERIFY(aboutCameToFront);
        QVERIFY(mainActiveAgain);
        QCOMPARE(firstPlace.topLeft(), QPoint(197, 138));
        QCOMPARE(shownAfterTwoClicks, 1);
        QVERIFY(frontAfterSecondClick);
        QVERIFY(hiddenByItsButton);
        // Pointer equality shows that the third click reuses the dialog its own button hid, and
        // the dialog's frame geometry must be where it first appeared.
        QCOMPARE(secondInstance, firstInstance);
        QCOMPARE(secondPlace, firstPlace);
        QVERIFY(mainStillUsable);
        QCOMPARE(exitCode, 0);
        // Both windows are gone once the run is over.
        QCOMPARE(topLevel("Form1"), nullptr);
        QCOMPARE(topLevel("Form2"), nullptr);
    }

    void windowsCarryTheProgramIcon()
    {
        TempWorkingDir dir;
        dir.write("Data.txt", "x\n");
        QImage icon;
        const int exitCode = runEditorWith([&](TForm1 &form1) {
            // The icon is rendered at 32 by 32 and turned into an image so that single pixels can
            // be read. Every pixel must be fully opaque.
            icon = form1.windowIcon().pixmap(32, 32).toImage();
            click(&form1, "Button2");
        });
        QCOMPARE(exitCode, 0);
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                QCOMPARE(qAlpha(icon.pixel(x, y)), 255);
                colours.insert(icon.pixel(x, y));
            }
        // Black ground, white bolt, blue outline.
        QVERIFY(colours.contains(qRgb(0, 0, 0)));
        QVERIFY(colours.contains(qRgb(255, 255, 255)));
        QCOMPARE(icon.pixel(0, 0), qRgb(0, 0, 0));
    }

    void minimisingTheMainWindowTakesTheAboutDialogAlong()
    {
        TempWorkingDir dir;
        dir.write("Data.txt", "x\n");
        bool minimisedTogether = false, restoredTogether = false;
        const int exitCode = runEditorWith([&](TForm1 &form1) {
            click(&form1, "Button1");
            QWidget *about = topLevel("Form2");
            // Minimising the main window must minimise the About dialog too. Restoring the main
            // window must bring the dialog back visible and not minimised.
            form1.showMinimized();
            minimisedTogether = about->isMinimized();
            form1.showNormal();
            restoredTogether = about->isVisible() && !about->isMinimized();
            click(&form1, "Button2");
        });
        QCOMPARE(exitCode, 0);
        QVERIFY(minimisedTogether);
        QVERIFY(restoredTogether);
    }

    void closingTheMainWindowEndsTheProgram()
    {
        TempWorkingDir dir;
        dir.write("Data.txt", "x\n");
        // Closing the main window, instead of clicking Button2, must also end the run with code 0
        // and remove the About dialog.
        const int exitCode = runEditorWith([](TForm1 &form1) {
            click(&form1, "Button1");
            form1.close();
        });
        QCOMPARE(exitCode, 0);
        QCOMPARE(topLevel("Form2"), nullptr);
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
