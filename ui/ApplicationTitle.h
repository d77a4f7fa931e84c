#pragma once

#include <QString>

// The title is derived from the program file's name: the part after the last
// folder separator, cut before its first ".", lower case after the first
// character. "C:\\GAMES\\EDITOR.EXE" gives "Editor".
QString applicationTitleFor(const QString &programPath);

// The title of the running program, the caption of every error box.
QString applicationTitle();
