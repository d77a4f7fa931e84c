#pragma once

#include <QByteArray>
#include <QJsonObject>

// One JSON object on one line, with a line break after it, in UTF-8.
QByteArray jsonLine(const QJsonObject &object);
