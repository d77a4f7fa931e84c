#include "ui/ItemFileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

ItemFileDrop::ItemFileDrop(QWidget *window, std::function<void(const QString &)> load)
    : QObject(window),
      m_load(std::move(load))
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

namespace {

// A source that is told a drop was a move deletes what it gave: every drop is
// taken as a copy, or as a link where the source offers no copy.
bool takeAsCopy(QDropEvent &event)
{
    if (event.possibleActions() & Qt::CopyAction)
        event.setDropAction(Qt::CopyAction);
    else if (event.possibleActions() & Qt::LinkAction)
        event.setDropAction(Qt::LinkAction);
    else
        return false;
    event.accept();
    return true;
}

} // namespace

bool ItemFileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto &drop = static_cast<QDropEvent &>(*event);
        if (!drop.mimeData())
            return false;
        if (drop.mimeData()->hasUrls()) {
            answer(drop, event->type() == QEvent::Drop);
            return true;
        }
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || !drop.mimeData()->hasText())
            return false;
        // The box puts the text where it lands and takes whatever action
        // the source proposes; it is then told a copy.
        if (!(drop.possibleActions() & (Qt::CopyAction | Qt::LinkAction))) {
            drop.ignore();
            return true;
        }
        static_cast<QObject *>(box)->event(event);
        if (drop.isAccepted())
            takeAsCopy(drop);
        return true;
    }
    default:
        return false;
    }
}

void ItemFileDrop::answer(QDropEvent &event, bool drop)
{
    const QString path = singleLocalFile(*event.mimeData());
    if (path.isEmpty() || !takeAsCopy(event)) {
        event.ignore();
        return;
    }
    if (!drop)
        return;
    // Loaded after the drop has been answered: an error box shown inside
    // the drop would hold up the program the file came from.
    QMetaObject::invokeMethod(
        this, [this, path] { m_load(path); }, Qt::QueuedConnection);
}
