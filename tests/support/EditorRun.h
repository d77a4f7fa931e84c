#pragma once

#include "app/StartOptions.h"

#include <functional>

class QWidget;
class TForm1;

// The top-level window with this object name, or null.
QWidget *topLevel(const char *name);

// How many visible top-level windows have this object name.
int visibleTopLevels(const char *name);

// A run that has not ended within runDeadlineMs is ended with this code, so
// that no check of the exit code passes by accident.
inline constexpr int exitCodeOfAHungRun = 99;
inline constexpr int runDeadlineMs = 20000;

// When the steps of a run may begin: once the main window is shown, or once
// it is also the active window (for checks of the focus). An item that fails
// to load puts its box in front, so such a run waits for the window alone.
enum class MainWindowReady { Shown, Active };

// Runs the editor as main() does, with the options, and returns its exit
// code. `steps` run once, inside the editor's own message loop, when the main
// window is ready and no box is open; they must end the program.
int runEditorWith(std::function<void(TForm1 &)> steps, const StartOptions &options = {},
                  MainWindowReady ready = MainWindowReady::Active);
