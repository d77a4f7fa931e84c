#pragma once

#include "tests/support/ItemBytes.h"
#include "tests/support/MgiRun.h"
#include "tests/support/TempWorkingDir.h"

#include <QDir>

#include <memory>

// What a test of the mgi program has beside its slots: a folder of its own
// for each test (made by init()), files written into it, and mgi run there.
class MgiFolder
{
protected:
    std::unique_ptr<TempWorkingDir> m_dir;

    void makeFolder() { m_dir = std::make_unique<TempWorkingDir>(); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    MgiRun mgi(const QStringList &arguments) const { return runMgi(arguments, m_dir->path()); }
    void write(const QString &name, const QByteArray &bytes) const { m_dir->write(name, bytes); }
    void withDefaultNames() const { write("Data.txt", contentsOf(defaultNameListPath())); }
    // The files in the folder, by name: what a command left there.
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};
