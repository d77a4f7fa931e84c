#pragma once

class QApplication;

// Creates the windows in their order, runs the message loop until the main
// window closes, destroys the windows in reverse order and returns the
// process's exit code.
int runEditor(QApplication &application);
