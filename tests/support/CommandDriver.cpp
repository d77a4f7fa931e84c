#include "tests/support/CommandDriver.h"

#include "ui/ItemFileDialog.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <memory>

namespace {

QAbstractButton *commandButtonOf(TForm1 &form, const char *name)
{
    return form.controls().get<QAbstractButton>(QString::fromLatin1(name));
}

} // namespace

void runCommand(TForm1 &form, const char *commandButton, const QString &fileName, ErrorBoxSeen *error)
{
    const bool asksToReplace = QByteArray(commandButton) == "BitBtn2" && QFileInfo::exists(fileName);
    // With no box expected, one that shows once the dialog is answered is
    // closed and named at once, rather than left to block the test.
    std::unique_ptr<UnexpectedModalWatch> noBox;
    whenModalShows(
        [=, &noBox](QWidget *dialog) {
            if (asksToReplace) {
                whenModalShows(
                    [=, &noBox](QWidget *question) {
                        if (error)
                            readAndCloseNextErrorBox(*error);
                        else
                            noBox = std::make_unique<UnexpectedModalWatch>(question);
                        qobject_cast<QMessageBox *>(question)->button(QMessageBox::Yes)->click();
                    },
                    "QMessageBox");
            } else if (error) {
                readAndCloseNextErrorBox(*error);
            } else {
                noBox = std::make_unique<UnexpectedModalWatch>(dialog);
            }
            QLineEdit *nameEdit = qobject_cast<ItemFileDialog *>(dialog)->fileNameBox();
            nameEdit->setText(fileName);
            QTest::keyClick(nameEdit, Qt::Key_Return);
        },
        "QFileDialog");
    commandButtonOf(form, commandButton)->click();
    if (noBox)
        QVERIFY2(noBox->closed().isEmpty(),
                 qPrintable(QStringLiteral("%1 showed a box no one expected: %2")
                                .arg(QLatin1String(commandButton), noBox->closed().join(QStringLiteral("; ")))));
}

void cancelCommand(TForm1 &form, const char *commandButton)
{
    whenModalShows([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, "QFileDialog");
    commandButtonOf(form, commandButton)->click();
}
