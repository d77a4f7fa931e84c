#include "ui/ErrorDisplay.h"

#include "base/EditorError.h"
#include "ui/ApplicationTitle.h"

#include <QMessageBox>

#include <cstdio>
#include <new>

namespace ErrorDisplay {

void show(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message + u'.', QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Messages quote file names and typed text: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void showCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const EditorError &error) {
            show(error.message());
        } catch (const std::bad_alloc &) {
            show(QStringLiteral("Out of memory"));
        } catch (const std::exception &error) {
            show(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            show(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // Showing the box itself failed; there is no better place left to report it.
        std::fputs("error display failed\n", stderr);
    }
}

} // namespace ErrorDisplay
