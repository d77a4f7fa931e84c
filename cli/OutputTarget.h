#pragma once

#include "io/WholeFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Where an -o option sends what a command writes: the file, written as Save
// writes a record (beside it, in its place at commit()), or the output when
// there is none or it is "-". Failures of the file throw an EditorError, of
// the output OutputFailure; a target given up before its commit leaves the
// file as it was.
class OutputTarget
{
public:
    explicit OutputTarget(const QString &file);

    void write(QByteArrayView bytes);
    void commit();

private:
    std::optional<ReplacingFile> m_file;
};

// The bytes written whole to an OutputTarget. Reports a failure for the file
// and returns the exit status.
int writeOutput(const QString &file, const QByteArray &bytes);
