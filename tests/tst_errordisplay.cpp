/*
 * Checks that ErrorDisplay::guard runs a handler and, when the handler throws, shows one message
 * box in place of the exception. Each test arms readAndCloseNextErrorBox with an ErrorBoxSeen
 * before calling guard, then checks what the box recorded: the text with a period appended, the
 * application title as caption, one button, a stop icon and application modality. An EditorError
 * supplies its own message, and other exceptions get a fallback text. A handler that returns
 * normally must raise no box.
 */
#include "base/EditorError.h"
#include "tests/support/ModalDriver.h"
#include "ui/ApplicationTitle.h"
#include "ui/ErrorDisplay.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

// Lets QTest keep handler callables in a data column, which foreignExceptionsAreShownToo_data
// relies on.
Q_DECLARE_METATYPE(std::function<void()>)

class ErrorDisplayTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this after every test function and every data row.
    void cleanup() { VERIFY_MODAL_ANSWERS_SETTLED(); }

    void showsTheMessageWithAPeriod_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain message") << "File not found"
                                       << "File not found.";
        // The period is added without looking at the text, so a message that already ends in one
        // gets two.
        QTest::newRow("a period is appended even after one") << "Ends with a dot."
                                                             << "Ends with a dot..";
        QTest::newRow("quoted empty box text") << "'' is not a valid integer value"
                                               << "'' is not a valid integer value.";
        // The tags come back unchanged in the expected text, so the box must show them as typed
        // rather than read them as rich text.
        QTest::newRow("markup is shown as typed") << "'<b>x</b>' is not a valid integer value"
                                                  << "'<b>x</b>' is not a valid integer value.";
    }

    void showsTheMessageWithAPeriod()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        ErrorBoxSeen seen;
        // Armed before guard runs, so the box that guard opens is caught; after then shows that
        // guard returned instead of passing the exception on.
        readAndCloseNextErrorBox(seen);
        bool after = false;
        ErrorDisplay::guard([&] { throw EditorError(message); });
        after = true;

        QVERIFY(seen.shown);
        QCOMPARE(seen.text, shown);
        QCOMPARE(seen.caption, applicationTitle());
        QCOMPARE(seen.caption, QStringLiteral("tst_errordisplay"));
        QCOMPARE(seen.buttonCount, 1);
        QVERIFY(seen.stopIcon);
        QVERIFY(seen.applicationModal);
        QVERIFY(seen.ownedByApplication);
        QVERIFY(after);
    }

    void restOfTheHandlerIsSkipped()
    {
        ErrorBoxSeen seen;
        readAndCloseNextErrorBox(seen);
        int steps = 0;
        ErrorDisplay::guard([&] {
            ++steps;
            throw EditorError(QStringLiteral("Disk full"));
            // Never reached: steps staying at 1 shows that guard does not resume the handler after
            // the throw.
            ++steps;
        });
        QCOMPARE(steps, 1);
        QCOMPARE(seen.text, QStringLiteral("Disk full."));
    }

    // Whatever a handler throws ends in the same box; what is not an
    // EditorError gets the best message it carries.
    void foreignExceptionsAreShownToo_data()
    {
        QTest::addColumn<std::function<void()>>("thrower");
        QTest::addColumn<QString>("shown");
        QTest::newRow("standard exception: its what()")
            << std::function<void()>([] { throw std::runtime_error("something broke"); }) << "something broke.";
        QTest::newRow("allocation failure")
            << std::function<void()>([] { throw std::bad_alloc(); }) << "Out of memory.";
        QTest::newRow("not an exception class at all") << std::function<void()>([] { throw 42; }) << "Unknown error.";
    }

    void foreignExceptionsAreShownToo()
    {
        QFETCH(std::function<void()>, thrower);
        QFETCH(QString, shown);
        ErrorBoxSeen seen;
        readAndCloseNextErrorBox(seen);
        ErrorDisplay::guard(thrower);
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, shown);
        QVERIFY(seen.stopIcon);
    }

    void noBoxWithoutAnError()
    {
        int ran = 0;
        UnexpectedModalWatch watch;
        ErrorDisplay::guard([&] { ++ran; });
        QCOMPARE(ran, 1);
        // An empty list means no modal box came up while guard ran.
        QCOMPARE(watch.closed(), QStringList());
    }
};

QTEST_MAIN(ErrorDisplayTest)
#include "tst_errordisplay.moc"
