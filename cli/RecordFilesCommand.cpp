#include "cli/RecordFilesCommand.h"

#include "base/EditorError.h"
#include "cli/Output.h"
#include "record/ItemFile.h"

int RecordFilesCommand::forEachRecord(const QStringList &files, const RecordWork &work)
{
    int status = exitSame;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        try {
            status = std::max(status, work(i, file, readItemFile(file)));
        } catch (const EditorError &error) {
            reportError(file, error.message());
            status = exitTrouble;
        }
    }
    return status;
}
