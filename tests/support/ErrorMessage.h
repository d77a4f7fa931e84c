#pragma once

#include "base/EditorError.h"

#include <QString>

#include <functional>

// The message a step fails with, or an empty text when it succeeds: what a
// failing call is expected to say, in one comparison.
inline QString messageOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const EditorError &error) {
        return error.message();
    }
    return QString();
}
