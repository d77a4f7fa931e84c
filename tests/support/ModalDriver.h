#pragma once

#include <QString>

#include <functional>

class QWidget;

// Modal boxes and dialogs block in exec(); a test answers them from inside
// their own event loop. The answer runs once, with the first modal widget of
// the given class (any class when none is given) that shows after this call.
void whenModalShows(std::function<void(QWidget *modal)> answer, const char *className = nullptr);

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
void readAndCloseNextErrorBox(ErrorBoxSeen &seen);
