#include "cli/RecordText.h"

#include "cli/Output.h"
#include "lists/ListCodes.h"

#include <QJsonObject>

namespace {

const char *const qualityNames[] = {"normal", "magic", "unique"};

QString codeText(const CodedList &list, int code)
{
    if (list.form == CodeForm::Decimal)
        return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
    return CodeToHex(code);
}

} // namespace

int keyColumnWidth()
{
    qsizetype width = 0;
    for (const FieldKey &key : fieldKeys())
        width = std::max(width, key.name.size());
    return int(width);
}

QString valueText(const FieldKey &key, const QJsonValue &value)
{
    if (key.list) {
        const QJsonObject code = value.toObject();
        QString text = codeText(*key.list, code.value("code").toInt());
        if (code.value("name").isString())
            text += u' ' + quoted(code.value("name").toString());
        return text;
    }
    switch (key.field->kind) {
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
    for (const FieldKey &key : fieldKeys())
        text += QStringLiteral("%1  %2\n").arg(key.name, -width).arg(valueText(key, shown.value(key)));
    return text;
}
