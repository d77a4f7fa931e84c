/*
 * Shows a modal warning about a file's outside change, naming only the file rather than its full
 * path, and reports whether the user chose to overwrite.
 */
#include "ui/OverwriteQuestion.h"

#include "ui/ApplicationTitle.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

bool askToOverwrite(QWidget *window, const QString &path, const QString &whatDiffers)
{
    QMessageBox box(
        QMessageBox::Warning, applicationTitle(),
        QStringLiteral("%1 was changed by another program since it was loaded.").arg(QFileInfo(path).fileName()),
        QMessageBox::NoButton, window);
    box.setObjectName(QStringLiteral("ChangedOnDiskBox"));
    // Plain text, so a file name or difference text that contains markup is shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(whatDiffers);
    QPushButton *overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
    overwrite->setObjectName(QStringLiteral("OverwriteButton"));
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // The other program's change is what a slip of Enter would lose.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Any way out but the Overwrite button returns false.
    return box.clickedButton() == overwrite;
}
