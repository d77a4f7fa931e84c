/*
 * Sends a command's bytes to a ReplacingFile or to the standard output, chosen once at
 * construction; writeOutput writes and commits in one go.
 */
#include "cli/OutputTarget.h"

#include "base/EditorError.h"
#include "cli/ExitStatus.h"
#include "cli/Printing.h"

OutputTarget::OutputTarget(const QString &file)
{
    // An empty name or "-" leaves m_file empty, so every write goes to printOut.
    if (!file.isEmpty() && file != u"-")
        m_file.emplace(file);
}

void OutputTarget::write(QByteArrayView bytes)
{
    if (m_file)
        m_file->write(bytes);
    else
        printOut(bytes);
}

void OutputTarget::commit()
{
    if (m_file)
        m_file->commit();
}

int writeOutput(const QString &file, const QByteArray &bytes)
{
    try {
        OutputTarget target(file);
        target.write(bytes);
        target.commit();
    } catch (const EditorError &error) {
        reportError(file, error.message());
        return exitTrouble;
    }
    return exitSame;
}
