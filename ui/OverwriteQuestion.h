#pragma once

#include <QString>

class QWidget;

// Asks, in a box with the application's caption, whether a Save is to write
// over a file that another program changed since the window loaded or saved
// it: "NAME was changed by another program since it was loaded.", what
// differs in a few words below, and two buttons, "Overwrite" and "Cancel",
// Cancel the default and Escape. True for Overwrite.
bool askToOverwrite(QWidget *window, const QString &path, const QString &whatDiffers);
