#pragma once

#include "tests/support/ModalDriver.h"

#include <QString>

class TForm1;

// Runs Load ("BitBtn1") or Save ("BitBtn2") through its real file dialog: the
// name is typed and Enter pressed, Yes is answered when asked about replacing
// a file, and the error box that follows is read back when one is expected.
void runCommand(TForm1 &form, const char *commandButton, const QString &fileName, ErrorBoxSeen *error = nullptr);

inline void loadThroughDialog(TForm1 &form, const QString &fileName, ErrorBoxSeen *error = nullptr)
{
    runCommand(form, "BitBtn1", fileName, error);
}

inline void saveThroughDialog(TForm1 &form, const QString &fileName, ErrorBoxSeen *error = nullptr)
{
    runCommand(form, "BitBtn2", fileName, error);
}

// Starts the command and leaves its dialog with Escape.
void cancelCommand(TForm1 &form, const char *commandButton);
