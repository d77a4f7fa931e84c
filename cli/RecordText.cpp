#include "cli/RecordText.h"

#include "cli/Escaping.h"
#include "lists/CodedLists.h"

#include <QJsonObject>

namespace {

} // namespace

QString valueText(const RecordField &key, const QJsonValue &value)
{
    if (const CodedList *list = codedListOf(key)) {
        const QJsonObject code = value.toObject();
        QString text = list->codeText(code.value("code").toInt());
        if (code.value("name").isString())
            text += u' ' + quoted(code.value("name").toString());
        return text;
    }
    switch (key.kind) {
    case FieldKind::Name:
        return quoted(value.toString());
    case FieldKind::Quality:
        if (value.isNull())
            return QStringLiteral("none");
        return QStringLiteral("%1 (%2)").arg(value.toInt()).arg(QLatin1String(qualityNames[value.toInt()]));
    case FieldKind::Flag:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString::number(value.toInt());
    }
}

QString recordText(const ShownRecord &shown)
{
    QString text;
    const int width = keyColumnWidth();
    for (const RecordField *key : fieldsInWindowOrder())
        text += QStringLiteral("%1  %2\n").arg(key->name(), -width).arg(valueText(*key, shown.value(*key)));
    return text;
}
