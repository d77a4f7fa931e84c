#pragma once

#include <QString>

#include <stdexcept>

// Every failure of the editor is one of these: it carries the message the
// user sees, without the closing period that the error display adds.
class EditorError : public std::runtime_error
{
public:
    explicit EditorError(const QString &message);

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
