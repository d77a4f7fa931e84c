#pragma once

#include "io/FileSystemCalls.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Files replaced together: each new file is written beside its target and
// stored on the disk first, and only when every one of them is there do they
// take their names, one by one. Until then nothing that was there has
// changed, and every new file can be taken away again.
//
// A new file is named by the scheme of io/NewFiles.h, so that one a killed
// process left behind is removed by the next writer in its folder.
class FileTransaction
{
public:
    explicit FileTransaction(FileSystemCalls &calls = FileSystemCalls::system());
    // Removes every new file that has not taken its name.
    ~FileTransaction();
    FileTransaction(const FileTransaction &) = delete;
    FileTransaction &operator=(const FileTransaction &) = delete;

    // Writes the bytes as the new file for the target, a path without links
    // of a regular file or of none, and syncs it. It gets the permissions and
    // owner of `existing` when there is one. Throws an EditorError with the
    // message of the step that failed; the new file is then gone.
    void write(const QByteArray &target, QByteArrayView bytes, const struct stat *existing);

    qsizetype size() const { return qsizetype(m_targets.size()); }
    const QByteArray &target(qsizetype index) const { return m_targets[std::size_t(index)]; }
    // How many of the new files, from the first, have taken their names.
    qsizetype renamed() const { return m_renamed; }

    // The next new file takes its target's name. A target that did not
    // exist when it was written is never replaced: one made meanwhile gives
    // EEXIST. Throws an EditorError; the new file stays until it is removed.
    void renameNext(bool replacing);

    // Removes the new files that have not taken their names.
    void removeNewFiles();

private:
    FileSystemCalls &m_calls;
    std::vector<QByteArray> m_targets;
    std::vector<QByteArray> m_newFiles; // by the targets' index
    qsizetype m_renamed = 0;
    qsizetype m_removed = 0; // new files from m_renamed up to here are gone
};
