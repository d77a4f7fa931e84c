#pragma once

#include "session/ItemSession.h"

#include <QString>
#include <QStringList>

class QCoreApplication;

// What MgiEdit is asked to do by its arguments: MgiEdit [--names FILE] [ITEM.mgi].
struct StartOptions
{
    QString nameListFile = QString::fromLatin1(ItemSession::defaultNameListFile);
    QString itemFile; // empty: start with the empty window
    // Where the window keeps its unsaved edits between runs; empty: nowhere.
    QString keptStateFolder;
};

// Reads the arguments. --help and --version print and end the process with
// status 0; a bad option or a second item prints one line on stderr and ends
// it with status 1. Either happens before any window exists. Unsaved edits
// are kept in the user's data folder for the program.
StartOptions readStartOptions(const QCoreApplication &application);
