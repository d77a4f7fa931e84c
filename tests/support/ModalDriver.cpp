#include "tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

void whenModalShows(std::function<void(QWidget *)> answer, const char *className)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, className, answer = std::move(answer)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || (className && !modal->inherits(className)))
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

void readAndCloseNextErrorBox(ErrorBoxSeen &seen)
{
    whenModalShows([&seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        seen.shown = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.buttonCount = box->buttons().size();
        seen.stopIcon = box->icon() == QMessageBox::Critical;
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen.ownedByApplication = box->parentWidget() == nullptr;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->close();
    }, "QMessageBox");
}
