#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

// The files last loaded or saved, newest first, offered in the background
// menu as "Recent files". Kept with QSettings in a file beside the kept
// edits, read when the menu opens, so that what another copy of the program
// loaded is there too; with no folder, only for this run.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    static constexpr int kept = 8;
    static constexpr char settingsFile[] = "recent-files.ini";

    // load: what picking an entry runs, as if the file had been picked in
    // Load's dialog.
    RecentFiles(const QString &folder, QWidget *window, std::function<void(const QString &)> load);

    // The submenu, filled each time it opens.
    QMenu *menu() const { return m_menu; }
    QStringList files() const;
    // A file loaded or saved goes first.
    void add(const QString &path);

private:
    void fill();
    void open(const QString &path);
    void store(const QStringList &files);

    QString m_settings;  // empty: nowhere
    QStringList m_files; // when kept nowhere
    QMenu *m_menu;
    std::function<void(const QString &)> m_load;
};
