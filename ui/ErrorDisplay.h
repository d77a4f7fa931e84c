#pragma once

#include <QString>

#include <exception>

// The one place where failures reach the user. Every handler runs inside
// guard(), so no exception ever unwinds through Qt's event loop.
namespace ErrorDisplay {

// A modal stop box owned by the application, captioned with the application
// title, showing the message with a period appended.
void show(const QString &message);

// Shows the error that is in flight; called only from inside a catch block.
void showCurrentException() noexcept;

template <typename Handler>
void guard(Handler &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        showCurrentException();
    }
}

} // namespace ErrorDisplay
