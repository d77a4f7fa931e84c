#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

// Tells when the file the window holds may have changed on disk: the file
// and its folder are watched, so that a program that writes a new file and
// renames it over the old one (as every Save here does) is seen as well as
// one that writes in place. No polling: the system says when; a burst of
// changes is told once, when it has settled. Made at the first file, after
// the window is shown, so that start-up waits for none of it.
class DiskWatch : public QObject
{
    Q_OBJECT

public:
    explicit DiskWatch(QObject *parent);

    // The file to watch, and its folder; empty, or a file that is no plain
    // file (a device, a pipe), watches nothing.
    void watch(const QString &path);
    const QString &path() const { return m_path; }

signals:
    // Something changed in the file or its folder: look at the file again.
    void touched();

private:
    void changed();

    QFileSystemWatcher *m_watcher;
    QString m_path;
    QTimer m_settle;
};
