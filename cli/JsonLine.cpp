/*
 * Serializes one JSON object compactly as a single UTF-8 line ending in a newline.
 */
#include "cli/JsonLine.h"

#include <QJsonDocument>

QByteArray jsonLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
