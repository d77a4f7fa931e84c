#pragma once

#include "base/EditorError.h"
#include "cli/Command.h"
#include "record/ItemRecord.h"
#include "session/RecordFiles.h"

#include <QCommandLineOption>
#include <QStringList>

#include <functional>

// A command over record files. Each file is read and handed to the command;
// a file that fails is reported as "mgi: FILE: message" and the next one goes
// on, so a command is only what it does to one record.
class RecordFilesCommand : public Command
{
protected:
    using Command::Command;

    // What the command does to one record: returns its status, or throws an
    // EditorError, reported for the file.
    using RecordWork = std::function<int(qsizetype index, const QString &file, const ItemRecord &record)>;

    enum class Reading {
        InTurn, // each file is read when its turn comes
        Ahead   // files are read ahead of the work, in a thread of their own, so
                // that the system's part of reading goes on while the work is
                // done: only for work that writes none of the files
    };

    // Runs the work on each file in turn and returns the worst status: a
    // file that cannot be read or whose work throws counts as trouble.
    // Reports come in the order of the files either way.
    static int forEachRecord(const QStringList &files, const RecordWork &work, Reading reading = Reading::InTurn);

    // What the command does to a file it may write back: given the file as
    // it was read (readRecordFile), to hand its fingerprint to writeItemFile.
    using RecordFileWork = std::function<int(qsizetype index, const QString &file, const RecordFile &read)>;

    // The same for work that writes the files it is given: each is read whole
    // when its turn comes and, when `locked`, its folder's lock (FolderLock)
    // is held from the read to the end of its work, so that no other
    // writer's change falls between the read and the write.
    static int forEachRecordFile(const QStringList &files, const RecordFileWork &work, bool locked);

    // -r: a folder's sub-folders too.
    static QCommandLineOption recursiveOption();

    // The record files the arguments name: a file as it is, a folder as the
    // .mgi files in it (the extension in any case; none whose name begins
    // with a dot, as a shell's *.mgi leaves them out) sorted by name, and
    // with `recursive` its sub-folders' in their places among them, links to
    // folders not followed. A folder that cannot be read is reported and
    // makes the status trouble.
    static QStringList recordFilesOf(const QStringList &arguments, bool recursive, int &status);
};

// Reports a failure of a file's step as "mgi: FILE: message", or, when
// another program held the lock of its folder, says the folder is busy.
void reportFileFailure(const QString &file, const EditorError &error);
