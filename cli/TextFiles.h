#pragma once

#include <QByteArray>
#include <QString>

// Reading a whole small file that is not an item (a JSON form), with the
// editor's messages for what fails. Throws an EditorError.
QByteArray readWholeFile(const QString &path);

// Writes text as a file the way Save writes an item: beside it, then put in
// its place. Throws an EditorError.
void writeWholeFile(const QString &path, const QByteArray &bytes);
