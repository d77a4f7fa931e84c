#include "app/Startup.h"

#include "ui/ErrorDisplay.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

namespace {

// The icon is compiled in as the C array that an XPM file is. Read from a
// file or a resource instead, it would go through the image reader, which
// loads every image format plug-in to ask whether it reads XPM before it
// falls back on the reader built into Qt.
#include "app/icon/mgiedit.xpm"

} // namespace

int runEditor(QApplication &application, const StartOptions &options)
{
    application.setWindowIcon(QIcon(QPixmap(mgiedit_xpm)));
    // The About dialog may still be open: closing the main window alone ends the run.
    application.setQuitOnLastWindowClosed(false);

    TForm1 form1(nullptr, options.nameListFile); // reads the name list; a failure is shown before any window
    TForm2 form2;
    form1.setAboutDialog(&form2);
    QObject::connect(&form1, &TForm1::closed, &application, &QCoreApplication::quit);

    form1.setKeptStateFolder(options.keptStateFolder);

    form1.show();
    // Queued, so that the window is on the screen behind any box. Edits left
    // by an earlier run are offered once the item has loaded, over it.
    QTimer::singleShot(0, &form1, [&form1, path = options.itemFile] {
        if (!path.isEmpty())
            ErrorDisplay::guard([&] { form1.loadItem(path); });
        ErrorDisplay::guard([&] { form1.offerKeptEdits(); });
        form1.setProperty(startUpDoneProperty, true);
    });
    return application.exec();
}
