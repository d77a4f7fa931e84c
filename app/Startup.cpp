#include "app/Startup.h"

#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QApplication>
#include <QIcon>

int runEditor(QApplication &application)
{
    application.setWindowIcon(QIcon(QStringLiteral(":/icons/mgiedit.xpm")));
    // The About dialog may still be open: closing the main window alone ends the run.
    application.setQuitOnLastWindowClosed(false);

    TForm1 form1; // reads the name list; a failure is shown before any window
    TForm2 form2;
    form1.setAboutDialog(&form2);
    QObject::connect(&form1, &TForm1::closed, &application, &QCoreApplication::quit);

    form1.show();
    return application.exec();
}
