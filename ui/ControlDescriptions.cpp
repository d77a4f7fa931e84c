#include "ui/ControlDescriptions.h"

#include "lists/CodedLists.h"
#include "record/KindDescriptors.h"
#include "record/RecordFields.h"

#include <QLabel>

namespace {

QString namingLines(const CodedList &list)
{
    QString lines = list.linesInWords();
    if (list.section == NameListSection::None && list.lastMatched < list.lastFilled)
        lines += QStringLiteral(" (line %1 is offered but never shown for a loaded item)").arg(list.lastFilled);
    return lines;
}

} // namespace

QString accessibleNameFromLabel(const QString &labelText)
{
    QString name = labelText.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

QString fieldToolTip(const RecordField &field, const QString &name, int choice)
{
    return QStringLiteral("%1 (%2)\n%3").arg(name, QLatin1String(field.key), kindOf(field).storedAs(field, choice));
}

QString codedListToolTip(const CodedList &list, const QString &name)
{
    const QString code = list.form == CodeForm::Decimal ? QStringLiteral("0 and a decimal digit")
                                                        : QStringLiteral("two hexadecimal digits, 0-9 and A-F");
    return QStringLiteral("%1 (%2)\n%3: the code of the entry.\n"
                          "Takes an entry or a text that begins with its code: %4.\n"
                          "The entries are %5 of Data.txt, counted from 0.")
        .arg(name, QLatin1String(list.recordField().key), bytesInWords(list.offset(), 1), code, namingLines(list));
}

void describeControls(const ControlSet &controls, std::span<const ControlSpec> table, const FieldControls &fields)
{
    // Every field's control is named by the field's label; the quality
    // panel stands for its buttons.
    for (const RecordField &field : recordFields())
        fields.control(field)->setAccessibleName(QString::fromLatin1(field.label));
    // A label control is the buddy of the box whose label its caption says;
    // the prices share the row, and so the caption, of the names before them.
    for (const ControlSpec &label : table) {
        if (label.kind != ControlKind::Label)
            continue;
        const QString caption = accessibleNameFromLabel(QString::fromLatin1(label.text));
        for (const RecordField &field : recordFields()) {
            if (caption == QLatin1StringView(field.label)) {
                controls.require<QLabel>(QString::fromLatin1(label.name))->setBuddy(fields.control(field));
                break;
            }
        }
    }

    for (const RecordField &field : recordFields()) {
        if (fields.isShownByButtons(field)) {
            const auto buttons = fields.choices();
            for (std::size_t choice = 0; choice < buttons.size(); ++choice)
                buttons[choice]->setToolTip(fieldToolTip(field, QString::fromLatin1(field.label), int(choice)));
            continue;
        }
        QWidget *control = fields.control(field);
        const QString name = QString::fromLatin1(field.label);
        if (const CodedList *list = codedListOf(field)) {
            control->setToolTip(codedListToolTip(*list, name));
            continue;
        }
        control->setToolTip(fieldToolTip(field, name));
    }
}
