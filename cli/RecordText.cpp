/*
 * Turns shown JSON values into the stable one-line text of each field kind, and recordText lays
 * every field out in the window's order.
 */
#include "cli/RecordText.h"

#include "cli/Escaping.h"
#include "lists/CodedLists.h"
#include "lists/ListCodes.h"

#include <QJsonObject>

QString valueText(const RecordField &key, const QJsonValue &value)
{
    // Fields with a coded list are checked before the kind's form, so they always print as a code,
    // whatever their form.
    if (codedListOf(key)) {
        const QJsonObject code = value.toObject();
        // In the one form every list reads back, also a decimal list's code
        // that no line has (16 as "10", as set and the window's Save read it).
        QString text = CodeToHex(code.value("code").toInt());
        if (code.value("name").isString())
            text += u' ' + quoted(code.value("name").toString());
        return text;
    }
    const KindDescriptor &kind = kindOf(key);
    switch (kind.form()) {
    case ValueForm::Text:
        return quoted(value.toString());
    case ValueForm::Choice:
        // A null Choice prints "none"; otherwise the value itself indexes choiceNames, so it has
        // to lie within that table.
        if (value.isNull())
            return QStringLiteral("none");
        return QStringLiteral("%1 (%2)")
            .arg(value.toInt())
            .arg(QLatin1String(kind.choiceNames()[std::size_t(value.toInt())]));
    case ValueForm::YesNo:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueForm::Number:
    case ValueForm::Code:
        // Number and Code leave the switch and print as a plain decimal integer below.
        break;
    }
    return QString::number(value.toInt());
}

QString recordText(const ShownRecord &shown)
{
    QString text;
    const int width = keyColumnWidth();
    for (const RecordField *key : fieldsInWindowOrder())
        text += QStringLiteral("%1  %2\n").arg(key->name(), -width).arg(valueText(*key, shown.value(*key)));
    return text;
}
