#include "ui/WindowCaption.h"

#include <QFileInfo>

QString windowCaption(const QString &caption, const QString &path, FileOnDisk onDisk)
{
    if (path.isEmpty())
        return caption;
    // A name that holds Qt's mark itself is shown as it is, not as a mark.
    QString name = QFileInfo(path).fileName().replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    switch (onDisk) {
    case FileOnDisk::AsLoaded:
        break;
    case FileOnDisk::Changed:
        name += QStringLiteral(" (changed on disk)");
        break;
    case FileOnDisk::Gone:
        name += QStringLiteral(" (no longer on disk)");
        break;
    }
    return name + QStringLiteral("[*] \u2014 ") + caption;
}
