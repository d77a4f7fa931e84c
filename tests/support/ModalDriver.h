#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <source_location>

class QTimer;
class QWidget;

// Modal boxes and dialogs block in exec(); a test answers them from inside
// their own event loop. The answer runs once, with the first modal widget of
// the given class (any class when none is given) that shows after this call.
// An answer records what it saw and answers; the test checks after exec()
// has returned, since a failed check inside the answer would only leave the
// answer, not the test.
//
// A modal that never comes, or one of another class that blocks the test,
// would hang it: each answer gives up after modalAnswerDeadlineMs, fails the
// running test naming the line that waited, and from then on closes every
// modal that shows, so the blocked exec() returns and the test ends.
inline constexpr int modalAnswerDeadlineMs = 10000;

void whenModalShows(std::function<void(QWidget *modal)> answer, const char *className = nullptr,
                    std::source_location waitedAt = std::source_location::current());

// What an error box said, read back before it was closed with OK.
struct ErrorBoxSeen
{
    bool shown = false;
    QString caption;
    QString text;
    int buttonCount = 0;
    bool stopIcon = false;
    bool applicationModal = false;
    bool ownedByApplication = false;
};

// Reads the next error box and presses its OK button.
void readAndCloseNextErrorBox(ErrorBoxSeen &seen, std::source_location waitedAt = std::source_location::current());

// For checks that no box shows: while it lives, any modal that shows is
// counted and closed, so that an unexpected box fails the check after it
// instead of blocking the test before it. `answered` is a modal being
// answered already, which it leaves alone.
class UnexpectedModalWatch
{
public:
    explicit UnexpectedModalWatch(const QWidget *answered = nullptr);
    ~UnexpectedModalWatch();
    UnexpectedModalWatch(const UnexpectedModalWatch &) = delete;
    UnexpectedModalWatch &operator=(const UnexpectedModalWatch &) = delete;

    // What the modals closed so far were, in order: the window's title and
    // class, and a message box's text.
    const QStringList &closed() const { return m_closed; }

private:
    QStringList m_closed;
    QTimer *m_poll;
};

// Forgets every answer still waiting and returns where each one waited, empty
// when none was left and none gave up: a test function that ends with one
// pending expected a modal that never came.
QString takeUnsettledModalAnswers();

// For a test class's cleanup(): fails the test function that has just run
// when it left a modal answer pending or one gave up.
#define VERIFY_MODAL_ANSWERS_SETTLED()                         \
    do {                                                       \
        const QString unsettled = takeUnsettledModalAnswers(); \
        QVERIFY2(unsettled.isEmpty(), qPrintable(unsettled));  \
    } while (false)
