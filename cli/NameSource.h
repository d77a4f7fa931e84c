#pragma once

#include "lists/ItemSession.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

// Where the codes' names come from: the file of --names, else "Data.txt" in
// the working folder, where the window reads it.
QCommandLineOption namesOption();

// Reads that list into the session. A list that cannot be read, or whose
// lines the coded lists cannot be filled and matched from, gives one warning
// line and false: the codes are then shown without names. Never an error.
bool readNames(ItemSession &session, const QCommandLineParser &parser);
