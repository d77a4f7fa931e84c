#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh, empty working directory for the life of the object; the previous
// one is restored afterwards. The editor reads its name list from there.
class TempWorkingDir
{
public:
    TempWorkingDir();
    ~TempWorkingDir();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The default name list that ships with the editor.
QString defaultNameListPath();
