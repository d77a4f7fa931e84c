#include "ui/DiskWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

// Long enough for a writer's new file, rename and folder sync to come as one.
constexpr int settleMs = 150;

} // namespace

DiskWatch::DiskWatch(QObject *parent) : QObject(parent), m_watcher(new QFileSystemWatcher(this))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &DiskWatch::touched);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DiskWatch::changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DiskWatch::changed);
}

void DiskWatch::watch(const QString &path)
{
    const QFileInfo file(path);
    // A file that is gone is still looked for in its folder.
    const bool plain = file.isFile() || !file.exists();
    const QString watched = path.isEmpty() || !plain ? QString() : file.absoluteFilePath();
    if (watched != m_path) {
        if (const QStringList old = m_watcher->files() + m_watcher->directories(); !old.isEmpty())
            m_watcher->removePaths(old);
        m_path = watched;
        if (!m_path.isEmpty())
            m_watcher->addPath(file.absolutePath());
    }
    // A file renamed over, or removed, is no longer watched: the new one is.
    if (!m_path.isEmpty() && !m_watcher->files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
}

void DiskWatch::changed()
{
    m_settle.start();
}
