/*
 * Answers modal widgets from inside their own event loops. Each whenModalShows call queues a
 * PendingAnswer in one shared ModalAnswers, whose 10 ms timer hands the first matching answer the
 * visible active modal, fails answers whose deadline has passed, and after that closes modals
 * until the queue is settled. readAndCloseNextErrorBox is one such answer, for message boxes.
 * UnexpectedModalWatch runs its own 5 ms timer that closes any other modal, and
 * takeUnsettledModalAnswers reports what is left over and resets the shared state between test
 * functions.
 */
#include "tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <list>

namespace {

// A null className matches any modal; waitedAt names the caller's line in failure messages, and
// the deadline counts from the moment of registration.
struct PendingAnswer
{
    std::function<void(QWidget *)> answer;
    const char *className;
    std::source_location waitedAt;
    QDeadlineTimer deadline;
};

QString placeOf(const std::source_location &where)
{
    return QStringLiteral("%1:%2").arg(QString::fromLocal8Bit(where.file_name())).arg(where.line());
}

// One poll serves every answer, so nested answers (a question asked from
// inside a dialog) are served by the same loop that runs the inner exec().
class ModalAnswers
{
public:
    static ModalAnswers &instance()
    {
        static ModalAnswers answers;
        return answers;
    }

    void add(PendingAnswer pending)
    {
        m_pending.push_back(std::move(pending));
        if (!m_poll) {
            // Made once, on the first add, as a child of qApp, so a QApplication must exist by
            // then; if the timer is deleted, the QPointer clears.
            m_poll = new QTimer(qApp);
            m_poll->setInterval(10);
            QObject::connect(m_poll, &QTimer::timeout, m_poll, [this] { poll(); });
        }
        m_poll->start();
    }

    QString takeUnsettled()
    {
        QStringList problems = m_gaveUp;
        for (const PendingAnswer &pending : m_pending)
            problems << QStringLiteral("a modal %1 awaited at %2 never showed")
                            .arg(QString::fromLatin1(pending.className ? pending.className : "widget"),
                                 placeOf(pending.waitedAt));
        m_pending.clear();
        m_gaveUp.clear();
        // Clearing the flag ends the closing of modals, so the next test function starts answering
        // again.
        m_closing = false;
        if (m_poll)
            m_poll->stop();
        return problems.join(QStringLiteral("; "));
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !modal->isVisible())
            modal = nullptr;

        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (modal && (!it->className || modal->inherits(it->className))) {
                // Taken out first: the answer may add answers and run nested loops.
                PendingAnswer taken = std::move(*it);
                m_pending.erase(it);
                taken.answer(modal);
                // Only one answer runs per tick: the list may have changed inside the answer, so
                // the others wait for the next timeout.
                return;
            }
        }

        // Deadlines are checked only on ticks where no answer matched.
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (!it->deadline.hasExpired()) {
                ++it;
                continue;
            }
            const QString problem =
                QStringLiteral("gave up after %1 ms waiting for a modal %2 at %3")
                    .arg(modalAnswerDeadlineMs)
                    .arg(QString::fromLatin1(it->className ? it->className : "widget"), placeOf(it->waitedAt));
            m_gaveUp << problem;
            QTest::qFail(qPrintable(problem), it->waitedAt.file_name(), int(it->waitedAt.line()));
            it = m_pending.erase(it);
            // Stays set until takeUnsettled, which keeps the poll running even when the list is
            // empty.
            m_closing = true;
        }

        // Once an answer has given up, nothing answers what blocks the test.
        if (m_closing && modal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
        if (m_pending.empty() && !m_closing)
            m_poll->stop();
    }

    std::list<PendingAnswer> m_pending;
    QStringList m_gaveUp;
    bool m_closing = false;
    QPointer<QTimer> m_poll;
};

} // namespace

void whenModalShows(std::function<void(QWidget *)> answer, const char *className, std::source_location waitedAt)
{
    ModalAnswers::instance().add(
        PendingAnswer{std::move(answer), className, waitedAt, QDeadlineTimer(modalAnswerDeadlineMs)});
}

void readAndCloseNextErrorBox(ErrorBoxSeen &seen, std::source_location waitedAt)
{
    whenModalShows(
        [&seen](QWidget *modal) {
            // The "QMessageBox" class filter below makes this cast succeed.
            auto *box = qobject_cast<QMessageBox *>(modal);
            seen.shown = true;
            seen.caption = box->windowTitle();
            seen.text = box->text();
            seen.buttonCount = box->buttons().size();
            seen.stopIcon = box->icon() == QMessageBox::Critical;
            seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
            seen.ownedByApplication = box->parentWidget() == nullptr;
            // A box with no OK button is closed instead.
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->close();
        },
        "QMessageBox", waitedAt);
}

UnexpectedModalWatch::UnexpectedModalWatch(const QWidget *answered) : m_poll(new QTimer)
{
    m_poll->setInterval(5);
    QObject::connect(m_poll, &QTimer::timeout, m_poll, [this, answered] {
        QWidget *modal = QApplication::activeModalWidget();
        // Hidden or absent modals and the one already being answered are left alone; each tick
        // closes at most one modal.
        if (!modal || !modal->isVisible() || modal == answered)
            return;
        // Recorded as the title, a colon and the class name, then the text for a message box, as
        // in "Error:QMessageBox: text".
        QString seen = modal->windowTitle() + u':' + modal->metaObject()->className();
        if (const auto *box = qobject_cast<QMessageBox *>(modal))
            seen += QStringLiteral(": ") + box->text();
        m_closed << seen;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    m_poll->start();
}

UnexpectedModalWatch::~UnexpectedModalWatch()
{
    // The timer has no parent, so deleting it here is what ends the watch.
    delete m_poll;
}

QString takeUnsettledModalAnswers()
{
    return ModalAnswers::instance().takeUnsettled();
}
