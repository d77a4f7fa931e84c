#pragma once

#include "io/FileSystemCalls.h"

#include <QByteArray>

// Appends the bytes of the descriptor up to its end or its first zero byte,
// which ends a text anyway: a device that never ends, such as /dev/zero, is
// read at once. Bytes after the zero may come along. False with errno when a
// read fails.
bool readText(int fd, QByteArray &text, FileSystemCalls &calls);
