#pragma once

#include <QString>

// A file step that did not complete, with the message the user sees.
// Every system error of Load and Save is turned into one here.

// The system reports a missing file and a missing folder on its path alike;
// the caller knows which one it is.
enum class MissingEntry { File, Folder };

QString fileErrorMessage(int errorNumber, MissingEntry missing = MissingEntry::File);

// A read that ended before the 400th byte.
QString readBeyondEndMessage();
