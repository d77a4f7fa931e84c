#pragma once

#include "io/FileSystemCalls.h"

#include <QByteArray>

#include <limits>

// Appends the bytes of the descriptor up to its end or its first zero byte,
// which ends a text anyway: a device that never ends, such as /dev/zero, is
// read at once. Bytes after the zero may come along. False with errno when a
// read fails. Reading also stops once the text holds more than `limit`
// bytes, so that a caller with a bound tells a longer text from its size.
bool readText(int fd, QByteArray &text, FileSystemCalls &calls,
              qsizetype limit = std::numeric_limits<qsizetype>::max() - 1);
