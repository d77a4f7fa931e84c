/*
 * Keeps a capped, newest-first list of absolute paths, in an INI file under the given folder or,
 * without a folder, in m_files, and rebuilds the submenu from it each time it is about to show.
 * Picking an entry loads it through the callback, or drops it from the list if the file has gone.
 */
#include "ui/RecentFiles.h"

#include "ui/ErrorDisplay.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const QString recentKey = QStringLiteral("recentFiles");

} // namespace

// An empty folder gives an empty settings path, which every later call takes as keeping the list
// in memory.
RecentFiles::RecentFiles(const QString &folder, QWidget *window, std::function<void(const QString &)> load)
    : QObject(window),
      m_settings(folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(settingsFile))),
      m_menu(new QMenu(QStringLiteral("Recent files"), window)),
      m_load(std::move(load))
{
    m_menu->setObjectName(QStringLiteral("RecentFilesMenu"));
    m_menu->menuAction()->setObjectName(QStringLiteral("RecentFilesAction"));
    connect(m_menu, &QMenu::aboutToShow, this, &RecentFiles::fill);
}

QStringList RecentFiles::files() const
{
    if (m_settings.isEmpty())
        return m_files;
    const QSettings settings(m_settings, QSettings::IniFormat);
    // Capped on reading too, so a file holding more than kept entries still gives at most 8.
    return settings.value(recentKey).toStringList().mid(0, kept);
}

void RecentFiles::store(const QStringList &files)
{
    if (m_settings.isEmpty()) {
        m_files = files;
        return;
    }
    // A folder that cannot be made or written loses only the list.
    QDir().mkpath(QFileInfo(m_settings).absolutePath());
    QSettings settings(m_settings, QSettings::IniFormat);
    settings.setValue(recentKey, files);
}

void RecentFiles::add(const QString &path)
{
    // Absolute paths make one entry per file however it was named; an existing entry moves to the
    // front, so [a, b, c] plus b gives [b, a, c], and a ninth new file pushes out the oldest.
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    list.removeAll(file);
    list.prepend(file);
    store(list.mid(0, kept));
}

void RecentFiles::fill()
{
    m_menu->clear();
    const QStringList list = files();
    if (list.isEmpty()) {
        m_menu->addAction(QStringLiteral("No file loaded or saved yet"))->setEnabled(false);
        return;
    }
    int number = 0;
    for (const QString &file : list) {
        ++number;
        QString text = QDir::toNativeSeparators(file);
        // Doubled so that an ampersand in a path shows as itself; the leading &%1 makes the number
        // the entry's accelerator key.
        text.replace(u'&', QStringLiteral("&&"));
        QAction *entry = m_menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(text));
        entry->setObjectName(QStringLiteral("RecentFile%1").arg(number));
        connect(entry, &QAction::triggered, this, [this, file] { open(file); });
    }
}

void RecentFiles::open(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        QStringList list = files();
        list.removeAll(path);
        store(list);
        ErrorDisplay::show(QStringLiteral("%1 is no longer there; it is taken off the recent files")
                               .arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_load(path);
}
