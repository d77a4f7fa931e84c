#pragma once

#include <QString>

// How the main window names what it holds: the caption alone while no file
// has been loaded or saved; then "NAME[*] — caption", NAME the file's own
// name without its folder, and [*] where Qt marks unsaved edits.
// onDisk: what the window knows of the file on disk since then, said after
// the name.
enum class FileOnDisk { AsLoaded, Changed, Gone };

QString windowCaption(const QString &caption, const QString &path, FileOnDisk onDisk = FileOnDisk::AsLoaded);
