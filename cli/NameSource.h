#pragma once

#include "lists/CodedLists.h"
#include "lists/LineList.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <memory>

// A name list with what each coded list shows for every code, worked out
// once for all the records a command shows.
struct Names
{
    explicit Names(LineList list) : lines(std::move(list)), shown(lines) {}
    Names(const Names &) = delete;
    Names &operator=(const Names &) = delete;

    const LineList lines;
    const ShownLines shown; // points into lines
};

// Where the codes' names come from: the file of --names, else "Data.txt" in
// the working folder, where the window reads it.
QCommandLineOption namesOption();

// The most of a name list mgi reads: far more than any list of the game's
// holds, little enough that a file or pipe without end is refused at once.
inline constexpr qsizetype nameListLimit = qsizetype(8) << 20;

// Reads that list. A list that cannot be read, is longer than
// nameListLimit, or whose lines the coded lists cannot be filled and matched
// from, gives one warning line, naming the path looked at, and null: the
// codes are then shown without names. Never an error.
std::unique_ptr<const Names> readNames(const QCommandLineParser &parser);
// The same, with "Data.txt" looked for in that folder when --names is not
// given: a table's, for table and apply, which read it beside the table.
std::unique_ptr<const Names> readNames(const QCommandLineParser &parser, const QString &folder);
