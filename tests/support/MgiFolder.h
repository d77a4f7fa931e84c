#pragma once

#include "tests/support/ItemBytes.h"
#include "tests/support/MgiRun.h"
#include "tests/support/TempWorkingDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <memory>

// A time long past, that no command sets: a file that keeps it was not
// written again.
inline const QDateTime oldTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

inline void makeOld(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.setFileTime(oldTime, QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

// The names writeRecords gives its records: r0.mgi, r1.mgi, ...
inline QString fileNameOf(int i)
{
    return QStringLiteral("r%1.mgi").arg(i);
}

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
    // Writes the records (anything with its `bytes`) as r0.mgi, r1.mgi, ...
    // or by the names given, and gives their names; made old, when asked,
    // so that a write shows.
    enum class Age { New, Old };
    template <typename Records>
    QStringList writeRecords(const Records &records, Age age = Age::New, QString (*nameOf)(int) = fileNameOf) const
    {
        QStringList files;
        for (int i = 0; i < records.size(); ++i) {
            files += nameOf(i);
            write(files.constLast(), records[i].bytes);
            if (age == Age::Old)
                makeOld(path(files.constLast()));
        }
        return files;
    }
    // The files in the folder, by name: what a command left there.
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};
