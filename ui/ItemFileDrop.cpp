#include "ui/ItemFileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

ItemFileDrop::ItemFileDrop(QWidget *window, std::function<void(const QString &)> load)
    : QObject(window)
    , m_load(std::move(load))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // The boxes take drops themselves; they must see a file before they
    // would type its address.
    for (QWidget *control : window->findChildren<QWidget *>())
        control->installEventFilter(this);
}

QString ItemFileDrop::singleLocalFile(const QMimeData &data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return QString();
    const QString path = urls.constFirst().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return QString();
    return path;
}

bool ItemFileDrop::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto &drop = static_cast<QDropEvent &>(*event);
        if (!drop.mimeData() || !drop.mimeData()->hasUrls())
            return false;
        answer(drop, event->type() == QEvent::Drop);
        return true;
    }
    default:
        return false;
    }
}

void ItemFileDrop::answer(QDropEvent &event, bool drop)
{
    const QString path = singleLocalFile(*event.mimeData());
    if (path.isEmpty()) {
        event.ignore();
        return;
    }
    event.acceptProposedAction();
    if (!drop)
        return;
    // Loaded after the drop has been answered: an error box shown inside
    // the drop would hold up the program the file came from.
    QMetaObject::invokeMethod(this, [this, path] { m_load(path); }, Qt::QueuedConnection);
}
