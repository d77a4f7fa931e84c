/*
 * Checks applicationTitleFor, which makes a window title from a program path, against a table of
 * paths, and applicationTitle against this test's own program. As the expected values show, the
 * title is the part after the last slash or backslash, cut at its first dot, with the first
 * character kept as it is and the rest lowered, non-ASCII letters included; a leading dot or a
 * trailing separator leaves it empty.
 */
#include "ui/ApplicationTitle.h"

#include <QCoreApplication>
#include <QTest>

class ApplicationTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void titleFromProgramPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper-case Windows name loses its extension") << "EDITOR.EXE"
                                                                     << "Editor";
        QTest::newRow("Windows path: part after the last backslash") << "C:\\Games\\Tools\\MGIEDIT.EXE"
                                                                     << "Mgiedit";
        QTest::newRow("this program's own file") << "/usr/bin/MgiEdit"
                                                 << "Mgiedit";
        // The last separator is the backslash before ITEM, leaving "ITEM.edit.exe", which is cut
        // to "ITEM" and gives "Item".
        QTest::newRow("slash and backslash: the later one counts") << "C:\\a/b\\ITEM.edit.exe"
                                                                   << "Item";
        QTest::newRow("cut before the first dot, not the last") << "my.item.editor"
                                                                << "my";
        QTest::newRow("first character keeps its case") << "mGIEDIT"
                                                        << "mgiedit";
        QTest::newRow("no extension") << "/opt/x/Tool"
                                      << "Tool";
        // É is the first character, so it keeps its case; À, later on, is lowered.
        QTest::newRow("non-ASCII letters are lowered too") << "/x/ÉDITEURÀ"
                                                           << "Éditeurà";
        QTest::newRow("dot first leaves an empty title") << "/x/.hidden"
                                                         << "";
        QTest::newRow("path ending in a separator") << "C:\\dir\\"
                                                    << "";
    }

    void titleFromProgramPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitleFor(path), title);
    }

    void runningProgramTitleComesFromItsFile()
    {
        // This test's own file is tst_applicationtitle; its first letter keeps its case.
        QCOMPARE(applicationTitle(), QStringLiteral("tst_applicationtitle"));
    }
};

// No widgets are made, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(ApplicationTitleTest)
#include "tst_applicationtitle.moc"
