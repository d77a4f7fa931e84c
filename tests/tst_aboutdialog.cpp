/*
 * Qt Test checks of the About dialog TForm2: its caption, window flags and place, its label texts
 * and fonts, that its labels fit in or wrap inside their boxes, keyboard focus, the keys and click
 * that hide it, that it reopens where it was left, and that it scrolls when made smaller. init
 * gives each test function a new, hidden dialog and cleanup destroys it, so no move or hide
 * carries over. Controls are found by object name through the form's controls() lookup, and sizes
 * in design units pass through a LayoutScale built from the form's font.
 */
#include "ui/LayoutScale.h"
#include "ui/Unit2.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

class AboutDialogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm2> m_form;

    // Looks a label up by its Latin-1 object name.
    QLabel *label(const char *name) { return m_form->controls().get<QLabel>(QString::fromLatin1(name)); }
    QPushButton *okay() { return m_form->controls().get<QPushButton>(QStringLiteral("Button1")); }

    void showAndActivate()
    {
        m_form->show();
        m_form->activateWindow();
        // A failing QVERIFY here returns only from this helper; the test is still marked failed.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

private slots:
    void init() { m_form = std::make_unique<TForm2>(); }
    void cleanup() { m_form.reset(); }

    void createdHidden() { QVERIFY(!m_form->isVisible()); }

    void captionTitleBarAndPlace()
    {
        showAndActivate();
        QCOMPARE(m_form->objectName(), QStringLiteral("Form2"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("About"));
        const Qt::WindowFlags flags = m_form->windowFlags();
        QVERIFY(flags & Qt::WindowTitleHint);
        // Only the title hint may be set: no system menu, minimize, maximize or close button.
        for (Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                      Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
            QVERIFY(!(flags & absent));
        QVERIFY(!m_form->isModal());
        const LayoutScale scale = LayoutScale::forFont(m_form->font());
        // Only the size goes through the scale; the position is compared in plain pixels.
        QCOMPARE(m_form->frameGeometry(), QRect(197, 138, scale(435), scale(234)));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label3") << "Label3"
                                << "This is :";
        QTest::newRow("Label2") << "Label2"
                                << "Cool Vorlokk Marrowgate Item Editor. Use it on MGI files. U can extract and import "
                                   "MGI filez with Quillon Vorlokk Trainer.";
        QTest::newRow("Label5") << "Label5"
                                << "Made By:";
        QTest::newRow("Label4") << "Label4"
                                << "MgiEdit project (mgiedit) - see the README";
        QTest::newRow("Label6") << "Label6"
                                << "Version:";
        QTest::newRow("Label7") << "Label7"
                                << "v0.8b";
        QTest::newRow("Label8") << "Label8"
                                << "Greetingz 2:";
        QTest::newRow("Label9") << "Label9"
                                << "Everybody. ";
        QTest::newRow("Label1") << "Label1"
                                << "Forward Forever, Backward Never !";
    }

    void texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(m_form->controls().get<QLabel>(name)->text(), text);
        // The button's caption is checked again in every row of the table.
        QCOMPARE(okay()->text(), QStringLiteral("Yeah, okay."));
    }

    void authorLineIsOneLineInsideItsBox()
    {
        QLabel *author = label("Label4");
        QVERIFY(!author->wordWrap());
        const LayoutScale scale = LayoutScale::forFont(m_form->font());
        // The author's line is checked both against its 318-unit design width and against its
        // parent's right edge.
        QVERIFY(author->fontMetrics().horizontalAdvance(author->text()) <= scale(318));
        QVERIFY(author->geometry().right() < author->parentWidget()->width());
    }

    void descriptionWrapsInsideItsBox()
    {
        QLabel *description = label("Label2");
        const LayoutScale scale = LayoutScale::forFont(m_form->font());
        QCOMPARE(description->geometry(), scale(QRect(72, 8, 329, 33)));
        QVERIFY(description->wordWrap());
        // The unwrapped text must be wider than the label, so the wrap checks below test a real
        // wrap: the wrapped box is taller than one line and no wider than the label.
        QVERIFY(description->fontMetrics().horizontalAdvance(description->text()) > description->width());
        const QRect wrapped =
            description->fontMetrics().boundingRect(description->rect(), Qt::TextWordWrap, description->text());
        QVERIFY(wrapped.height() > description->fontMetrics().height());
        QVERIFY(wrapped.width() <= description->width());
    }

    void mottoHasItsOwnFont()
    {
        QLabel *motto = label("Label1");
        // The motto is 19-pixel bold green, unlike Label3's plain 11-pixel font.
        QCOMPARE(motto->font().pixelSize(), 19);
        QVERIFY(motto->font().bold());
        QCOMPARE(motto->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCOMPARE(label("Label3")->font().pixelSize(), 11);
        QVERIFY(!label("Label3")->font().bold());
        // Its width is taken when the dialog is first shown: the whole motto,
        // inside the panel.
        showAndActivate();
        QVERIFY(motto->width() >= motto->fontMetrics().horizontalAdvance(motto->text()));
        QVERIFY(motto->geometry().right() < motto->parentWidget()->width());
    }

    void onlyTheButtonTakesFocus()
    {
        showAndActivate();
        // With the button the only control taking focus, it has focus on show and Tab leaves focus
        // on it.
        QCOMPARE(QApplication::focusWidget(), okay());
        QTest::keyClick(okay(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), okay());
    }

    void escapeDoesNothing()
    {
        showAndActivate();
        QTest::keyClick(okay(), Qt::Key_Escape);
        QVERIFY(m_form->isVisible());
    }

    void keysAndClickHideIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        // 0 stands for the mouse click row; every other row holds a key code.
        QTest::newRow("click") << 0;
    }

    void keysAndClickHideIt()
    {
        QFETCH(int, key);
        showAndActivate();
        if (key)
            QTest::keyClick(okay(), Qt::Key(key));
        else
            QTest::mouseClick(okay(), Qt::LeftButton);
        QVERIFY(!m_form->isVisible());
    }

    void showsAgainWhereItWasLeft()
    {
        showAndActivate();
        // Moved before it is hidden, so the check shows that the second show keeps the moved place
        // rather than the first one.
        m_form->move(300, 250);
        const QRect left = m_form->frameGeometry();
        QTest::mouseClick(okay(), Qt::LeftButton);
        QVERIFY(!m_form->isVisible());
        showAndActivate();
        QCOMPARE(m_form->frameGeometry(), left);
    }

    void smallerDialogScrolls()
    {
        showAndActivate();
        auto *scroller = m_form->findChild<QScrollArea *>();
        const QRect before = okay()->geometry();
        // 200 by 100 is smaller than the content, so both scroll bars must appear; QTRY_VERIFY
        // waits because they appear only after the layout updates, and the button keeping its
        // geometry shows the controls were not squeezed.
        m_form->resize(200, 100);
        QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
        QVERIFY(scroller->horizontalScrollBar()->isVisible());
        QCOMPARE(okay()->geometry(), before);
    }
};

QTEST_MAIN(AboutDialogTest)
#include "tst_aboutdialog.moc"
