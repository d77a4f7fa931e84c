#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

// Lets one local file, dragged onto the window or any control on it, be
// loaded. A drag of several files, a folder or a remote address is refused
// as it enters, so the cursor shows that it cannot be dropped; plain text
// with no address goes into the box it is dropped on. Every drop is taken
// as a copy, never as a move, so the source keeps what it gave.
class ItemFileDrop : public QObject
{
public:
    // `load` runs with the file's path once the drop is over.
    ItemFileDrop(QWidget *window, std::function<void(const QString &path)> load);

    // The path of the one local file that the data carries; empty for
    // anything else.
    static QString singleLocalFile(const QMimeData &data);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answer(QDropEvent &event, bool drop);

    std::function<void(const QString &)> m_load;
};
