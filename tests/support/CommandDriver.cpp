#include "tests/support/CommandDriver.h"

#include "ui/ItemFileDialog.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace {

QAbstractButton *commandButtonOf(TForm1 &form, const char *name)
{
    return form.controls().get<QAbstractButton>(QString::fromLatin1(name));
}

} // namespace

void runCommand(TForm1 &form, const char *commandButton, const QString &fileName, ErrorBoxSeen *error)
{
    const bool asksToReplace = QByteArray(commandButton) == "BitBtn2" && QFileInfo::exists(fileName);
    whenModalShows([=](QWidget *dialog) {
        if (asksToReplace) {
            whenModalShows([=](QWidget *question) {
                if (error)
                    readAndCloseNextErrorBox(*error);
                qobject_cast<QMessageBox *>(question)->button(QMessageBox::Yes)->click();
            }, "QMessageBox");
        } else if (error) {
            readAndCloseNextErrorBox(*error);
        }
        QLineEdit *nameEdit = qobject_cast<ItemFileDialog *>(dialog)->fileNameBox();
        nameEdit->setText(fileName);
        QTest::keyClick(nameEdit, Qt::Key_Return);
    }, "QFileDialog");
    commandButtonOf(form, commandButton)->click();
}

void cancelCommand(TForm1 &form, const char *commandButton)
{
    whenModalShows([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, "QFileDialog");
    commandButtonOf(form, commandButton)->click();
}
