#pragma once

#include "app/StartOptions.h"

class QApplication;

// Creates the windows in their order, runs the message loop until the main
// window closes, destroys the windows in reverse order and returns the
// process's exit code. An item file of the options is loaded once the main
// window is shown, as if picked in the Open dialog.
int runEditor(QApplication &application, const StartOptions &options = {});

// A property of the main window, true once the steps the start queues after
// showing it (the item, the edits kept from an earlier run) are done.
inline constexpr char startUpDoneProperty[] = "startUpDone";
