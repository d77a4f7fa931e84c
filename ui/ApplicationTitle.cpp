/*
 * Turns a program path into a window title and applies that to the running program's own path. It
 * takes either slash as a folder separator.
 */
#include "ui/ApplicationTitle.h"

#include <QCoreApplication>

#include <algorithm>

QString applicationTitleFor(const QString &programPath)
{
    // With no separator both searches give -1, so the name starts at 0 and is the whole path.
    const qsizetype lastSeparator = std::max(programPath.lastIndexOf(u'\\'), programPath.lastIndexOf(u'/'));
    QString name = programPath.mid(lastSeparator + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitleFor(QCoreApplication::applicationFilePath());
}
