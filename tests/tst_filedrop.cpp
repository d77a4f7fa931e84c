/*
 * Drives simulated drag-and-drop events at the main form's boxes, lists, labels and the window
 * itself. It checks which drags are taken on entry, that dropping one local .mgi file loads it as
 * a Load does, that refused drops leave the form alone, that unloadable files bring up Load's
 * error message, and that accepted drops report a copy or a link rather than a move. Before each
 * test, init makes a fresh temporary directory holding the name list, two item files and a folder,
 * then shows a new form; cleanup destroys the form before the directory. The helpers build mime
 * data for each Drag kind and feed enter, move and drop events in turn, stopping at the first step
 * not accepted.
 */
#include "tests/support/ModalDriver.h"
#include "tests/support/TempWorkingDir.h"
#include "ui/ItemFileDialog.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// A record that the default name list names: "Short sword", price 12345,
// graphic 0A.
QByteArray knownItem()
{
    // Four hundred zero bytes make the whole record; a ten-byte cut of this file is what the
    // load-failure test expects to read past its end.
    QByteArray bytes(400, '\0');
    // The name goes in at offset 153 with its terminating zero, which is why itemData()[153] reads
    // 'S' after a load.
    bytes.replace(153, 12, "Short sword\0", 12);
    // The price is stored little-endian: 0x39 + 0x30 × 256 = 57 + 12288 = 12345, the text Edit30
    // must show after a drop.
    bytes[228] = char(0x39);
    bytes[229] = char(0x30);
    // The graphic byte, which ComboBox3 shows as its coded entry once the file is loaded.
    bytes[220] = 0x0A;
    return bytes;
}

// Each kind of drag the tests offer; dragOf turns one into mime data.
enum class Drag { OneFile, TwoFiles, Folder, RemoteUrl, MissingLocalFile, Text };

} // namespace

Q_DECLARE_METATYPE(Drag)

class FileDropTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    // Made anew by init for each test and destroyed in cleanup before the directory.
    std::unique_ptr<TForm1> m_form;

    // Looks a control up by name through the form's controls(); edit gives null where that control
    // is not a line edit.
    QWidget *control(const char *name) const { return m_form->controls().widget(QString::fromLatin1(name)); }

    QLineEdit *edit(const char *name) const { return qobject_cast<QLineEdit *>(control(name)); }

    // Where a drop on a control lands: a combo box takes it in its edit field.
    QWidget *target(const char *name) const
    {
        if (auto *combo = qobject_cast<QComboBox *>(control(name)))
            return combo->lineEdit();
        return control(name);
    }

    // A local-file URL for a name inside the temporary directory whether or not the file exists,
    // so gone.mgi can stand for a file that is missing.
    QUrl fileUrl(const char *name) const { return QUrl::fromLocalFile(m_dir->filePath(QString::fromLatin1(name))); }

    std::unique_ptr<QMimeData> dragOf(Drag drag) const
    {
        auto data = std::make_unique<QMimeData>();
        switch (drag) {
        case Drag::OneFile:
            data->setUrls({fileUrl("sword.mgi")});
            break;
        case Drag::TwoFiles:
            data->setUrls({fileUrl("sword.mgi"), fileUrl("other.mgi")});
            break;
        case Drag::Folder:
            data->setUrls({fileUrl("folder")});
            break;
        case Drag::RemoteUrl:
            data->setUrls({QUrl(QStringLiteral("https://example.org/sword.mgi"))});
            break;
        case Drag::MissingLocalFile:
            data->setUrls({fileUrl("gone.mgi")});
            break;
        case Drag::Text:
            data->setText(QStringLiteral("42"));
            break;
        }
        // File managers offer the address as text as well; a box would type it.
        if (data->hasUrls())
            data->setText(data->urls().constFirst().toString());
        return data;
    }

    // Sends the drag's entry to the widget as the window system would,
    // and tells whether anything on the window took it.
    static bool enter(QWidget *widget, const QMimeData &data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The event is aimed at the widget's centre and delivered synchronously by sendEvent, so
        // isAccepted afterwards shows whether a handler accepted it.
        QDragEnterEvent event(widget->rect().center(), offered, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }

    // A whole drag: entry, a move over the widget and the drop, as long as
    // something takes it. The source offers the actions; Shift asks for a
    // move. Gives the action the drop was taken as, IgnoreAction for none.
    static Qt::DropAction dragAndDrop(QWidget *widget, const QMimeData &data,
                                      Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A drag refused at entry goes no further, so no move or drop event is sent.
        if (!enter(widget, data, offered, modifiers))
            return Qt::IgnoreAction;
        const QPoint centre = widget->rect().center();
        QDragMoveEvent move(centre, offered, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &move);
        // An unaccepted move ends the drag as refused; one accepted as a move also ends it,
        // reported as MoveAction with no drop sent, so dropsAreTakenAsCopies can see that a move
        // was claimed.
        if (!move.isAccepted() || move.dropAction() == Qt::MoveAction)
            return move.isAccepted() ? Qt::MoveAction : Qt::IgnoreAction;
        // The drop carries the same offered actions and modifiers; the action it is accepted with
        // is what callers compare.
        QDropEvent drop(QPointF(centre), offered, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        // Data.txt and the item files are put in place before the form is made, so the form is
        // built only once they exist.
        QVERIFY(QFile::copy(defaultNameListPath(), m_dir->filePath(QStringLiteral("Data.txt"))));
        m_dir->write(QStringLiteral("sword.mgi"), knownItem());
        m_dir->write(QStringLiteral("other.mgi"), QByteArray(400, '\0'));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        // The modal driver's check on arranged answers runs while the form still exists; the form
        // then goes before the directory it was made in.
        VERIFY_MODAL_ANSWERS_SETTLED();
        m_form.reset();
        m_dir.reset();
    }

    void aDragIsTakenOrRefusedAsItEnters_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Drag>("drag");
        QTest::addColumn<bool>("taken");
        // Each drag kind is tried on a number box, a coded list, a label and the bare window.
        for (const char *where : {"Edit9", "ComboBox3", "Label9", "Form1"}) {
            // Only the names starting with E or C, the line edit and the combo box, count as boxes
            // that take plain text.
            const bool box = where[0] == 'E' || where[0] == 'C';
            const QString at = QStringLiteral(" on ") + QLatin1String(where);
            QTest::newRow(qPrintable("one file" + at)) << where << Drag::OneFile << true;
            QTest::newRow(qPrintable("two files" + at)) << where << Drag::TwoFiles << false;
            QTest::newRow(qPrintable("a folder" + at)) << where << Drag::Folder << false;
            QTest::newRow(qPrintable("a remote file" + at)) << where << Drag::RemoteUrl << false;
            // Only a box takes text, as it always did.
            QTest::newRow(qPrintable("text" + at)) << where << Drag::Text << box;
        }
    }

    void aDragIsTakenOrRefusedAsItEnters()
    {
        QFETCH(QString, where);
        QFETCH(Drag, drag);
        QFETCH(bool, taken);
        // The window itself is used directly; any other name goes through target, so the combo's
        // edit field gets the event.
        QWidget *widget = where == u"Form1" ? m_form.get() : target(qPrintable(where));
        QCOMPARE(enter(widget, *dragOf(drag)), taken);
    }

    void droppingOneFileLoadsItAsLoadDoes_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("on a number box") << "Edit9";
        QTest::newRow("on the name box") << "Edit24";
        QTest::newRow("on a coded list") << "ComboBox3";
        QTest::newRow("on a label") << "Label30";
        QTest::newRow("on the window") << "Form1";
    }

    void droppingOneFileLoadsItAsLoadDoes()
    {
        QFETCH(QString, where);
        // Watches for modal boxes during the load; the final check expects that none was closed.
        UnexpectedModalWatch noBox;
        QWidget *widget = where == u"Form1" ? m_form.get() : target(qPrintable(where));
        dragAndDrop(widget, *dragOf(Drag::OneFile));
        // The load may finish after the drop returns, so the name is polled for up to five
        // seconds, and the other fields are read only once it shows.
        QTRY_COMPARE_WITH_TIMEOUT(edit("Edit24")->text(), QStringLiteral("Short sword"), 5000);
        QCOMPARE(edit("Edit30")->text(), QStringLiteral("12345"));
        // Edit9 shows a loaded value, 0, where a failed load leaves it empty.
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("0"));
        QCOMPARE(qobject_cast<QComboBox *>(control("ComboBox3"))->currentText(), QStringLiteral("0A Scimitar"));
        QCOMPARE(m_form->itemData()[153], qint32('S'));
        // A drop leaves the open dialog's file name at its initial value, whereas a failed load
        // sets it to the dropped file's path.
        QCOMPARE(m_form->openDialog()->fileName(), QString::fromLatin1(ItemFileDialog::initialFileName));
        QCOMPARE(noBox.closed(), QStringList());
    }

    void aRefusedDropChangesNothing_data()
    {
        QTest::addColumn<Drag>("drag");
        QTest::newRow("two files") << Drag::TwoFiles;
        QTest::newRow("a folder") << Drag::Folder;
        QTest::newRow("a remote file") << Drag::RemoteUrl;
    }

    void aRefusedDropChangesNothing()
    {
        QFETCH(Drag, drag);
        // A known value in the number box, so a typed address or any load would show as a change.
        edit("Edit9")->setText(QStringLiteral("7"));
        const auto data = dragOf(drag);
        // Carried on to the drop although refused at entry, as a careless
        // source might; a box would type the address.
        QWidget *box = target("Edit9");
        const QPoint centre = box->rect().center();
        // All three events are sent whatever each one's acceptance, with only a copy offered.
        QDragEnterEvent entry(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &entry);
        QDragMoveEvent move(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QDropEvent drop(QPointF(centre), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QVERIFY(!drop.isAccepted());
        // A short wait lets any queued load or edit run before the fields are checked unchanged.
        QTest::qWait(50);
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("7"));
        QCOMPARE(edit("Edit24")->text(), QString());
        // Offset 153, the first byte of the name, stays zero, so nothing reached the record.
        QCOMPARE(m_form->itemData()[153], 0);
    }

    void aFileThatCannotBeLoadedGivesLoadsMessage_data()
    {
        QTest::addColumn<Drag>("drag");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("a short file") << Drag::OneFile << "sword.mgi"
                                      << "Read beyond end of file.";
        // Taken at the drag, since it was there then; gone by the drop.
        QTest::newRow("a file gone since the drag") << Drag::MissingLocalFile << "gone.mgi"
                                                    << "File not found.";
    }

    void aFileThatCannotBeLoadedGivesLoadsMessage()
    {
        QFETCH(Drag, drag);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // The ten-byte cut of sword.mgi serves the short-file row; the other row drops gone.mgi,
        // which init never writes.
        m_dir->write(QStringLiteral("sword.mgi"), knownItem().left(10));
        ErrorBoxSeen seen;
        // The error box is armed to be read and closed before the drag, since it may appear while
        // the drop is being handled.
        readAndCloseNextErrorBox(seen);
        dragAndDrop(target("Edit9"), *dragOf(drag));
        QTRY_VERIFY_WITH_TIMEOUT(seen.shown, 5000);
        QCOMPARE(seen.text, message);
        QCOMPARE(edit("Edit24")->text(), QString());
        QCOMPARE(edit("Edit9")->text(), QString());
        // As after a Load through the dialog whose file step failed.
        QCOMPARE(m_form->openDialog()->fileName(), m_dir->filePath(file));
    }

    // A drop is taken as a copy, or as a link where the source offers no
    // copy, never as the move a source may ask for: told of a move, the
    // source deletes what it gave. Text goes into the box it lands on.
    void dropsAreTakenAsCopies_data()
    {
        QTest::addColumn<Drag>("drag");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("offered"); // by the source
        QTest::addColumn<int>("taken");   // IgnoreAction: refused
        // Offered and taken actions are held as ints in the data table; dropsAreTakenAsCopies
        // turns them back into Qt flags.
        const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
        const int copy = Qt::CopyAction;
        // Shift is held in every row, so this row asks for a move yet expects a copy.
        QTest::newRow("a file, a move asked for") << Drag::OneFile << "Edit9" << copyOrMove << copy;
        QTest::newRow("a file, a move or a link offered")
            << Drag::OneFile << "Form1" << int(Qt::MoveAction | Qt::LinkAction) << int(Qt::LinkAction);
        QTest::newRow("a file, a move alone offered")
            << Drag::OneFile << "Edit9" << int(Qt::MoveAction) << int(Qt::IgnoreAction);
        QTest::newRow("text on a number box") << Drag::Text << "Edit9" << copyOrMove << copy;
        QTest::newRow("text on the name box") << Drag::Text << "Edit24" << copyOrMove << copy;
        QTest::newRow("text on a list") << Drag::Text << "ComboBox3" << copyOrMove << copy;
        QTest::newRow("text, a move alone offered")
            << Drag::Text << "Edit9" << int(Qt::MoveAction) << int(Qt::IgnoreAction);
    }

    void dropsAreTakenAsCopies()
    {
        QFETCH(Drag, drag);
        QFETCH(QString, where);
        QFETCH(int, offered);
        QFETCH(int, taken);
        QWidget *widget = where == u"Form1" ? m_form.get() : target(qPrintable(where));
        const auto data = dragOf(drag);
        // Shift is held throughout to ask for a move; whatever dragAndDrop returns, MoveAction
        // included, is compared as an int.
        QCOMPARE(int(dragAndDrop(widget, *data, Qt::DropActions(offered), Qt::ShiftModifier)), taken);
        if (drag == Drag::OneFile) {
            if (taken != Qt::IgnoreAction)
                QTRY_COMPARE_WITH_TIMEOUT(edit("Edit24")->text(), QStringLiteral("Short sword"), 5000);
            // A refused drop has nothing to wait for, so a short pause gives any stray load the
            // chance to show before the name box is checked.
            QTest::qWait(50);
            QCOMPARE(edit("Edit24")->text(), taken == Qt::IgnoreAction ? QString() : QStringLiteral("Short sword"));
        } else {
            // For text the widget is the line edit itself, the combo's edit field for ComboBox3,
            // and it must hold 42 only when the drop was taken.
            QCOMPARE(qobject_cast<QLineEdit *>(widget)->text(),
                     taken == Qt::IgnoreAction ? QString() : QStringLiteral("42"));
        }
    }
};

QTEST_MAIN(FileDropTest)
#include "tst_filedrop.moc"
