#pragma once

#include "app/StartOptions.h"

#include <QStringList>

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
// window is ready, the start's own steps are done and no box is open; they
// must end the program.
int runEditorWith(std::function<void(TForm1 &)> steps, const StartOptions &options = {},
                  MainWindowReady ready = MainWindowReady::Active);

// The test program started again in a process of its own, as a second copy
// of the editor, so that it can be killed as a crash ends a program. Its
// main() sees `mode` as the first argument and runs the editor there with
// runEditorWith; once its steps are done it calls tellParentReady() and
// stays until it is killed or ends by itself.
class ChildEditor
{
public:
    ChildEditor(const QString &mode, const QStringList &arguments);
    ~ChildEditor();
    ChildEditor(const ChildEditor &) = delete;
    ChildEditor &operator=(const ChildEditor &) = delete;

    // Whether the child said it was ready within the run's deadline.
    bool waitUntilReady();
    // SIGKILL, as a crash ends it: no handler of its own runs.
    void kill();

private:
    struct Process;
    Process *m_process;
};

void tellParentReady();
