#include "ui/ControlDescriptions.h"

#include "lists/CodedLists.h"
#include "record/RecordFields.h"

#include <QLabel>

namespace {

QString bytesAt(int offset, int width)
{
    if (width == 1)
        return QStringLiteral("byte %1").arg(offset);
    return QStringLiteral("bytes %1 to %2 (%3 bytes, lowest first)").arg(offset).arg(offset + width - 1).arg(width);
}

QString numberRange(qint64 highest)
{
    const int digits = highest > 0xFFFF ? 6 : highest > 0xFF ? 4 : 2;
    return QStringLiteral("Takes 0 to %1, in decimal or as $ hexadecimal ($%2).")
        .arg(highest)
        .arg(QString::number(highest, 16).toUpper().rightJustified(digits, u'0'));
}

QString storedAs(const RecordField &field, int choice)
{
    const QString where = bytesAt(field.offset, field.width());
    const auto number = numberKind(field.kind);
    const QString range = number ? numberRange(largestShown(*number)) : QString();
    switch (field.kind) {
    case FieldKind::Name:
        return QStringLiteral("%1: the text, one character a byte, ended by a zero byte.\n"
                              "Takes up to %2 characters.")
            .arg(where)
            .arg(longestName);
    case FieldKind::Quality:
        return QStringLiteral("%1: 0, 1 or 2, one for each button of the group.\nThis button stores %2.")
            .arg(where)
            .arg(choice);
    case FieldKind::Flag:
        return QStringLiteral("%1: 1 when checked, 0 when not.").arg(where);
    case FieldKind::OneByte:
    case FieldKind::TwoBytes:
    case FieldKind::ThreeBytes:
        return where + QStringLiteral(".\n") + range;
    case FieldKind::SixtyFourths:
        return where + QStringLiteral(", in 64ths, shown whole; the fraction is saved as 0.\n") + range;
    case FieldKind::Absorbed:
        return where + QStringLiteral(": 0 for none, else 255 less the amount and three bytes of 255.\n") + range;
    case FieldKind::Code:
        return where + QStringLiteral(": the code of the entry.");
    }
    return QString();
}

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
    return QStringLiteral("%1 (%2)\n%3").arg(name, QLatin1String(field.key), storedAs(field, choice));
}

QString codedListToolTip(const CodedList &list, const QString &name)
{
    const QString code = list.form == CodeForm::Decimal ? QStringLiteral("0 and a decimal digit")
                                                        : QStringLiteral("two hexadecimal digits, 0-9 and A-F");
    return QStringLiteral("%1 (%2)\n%3: the code of the entry.\n"
                          "Takes an entry or a text that begins with its code: %4.\n"
                          "The entries are %5 of Data.txt, counted from 0.")
        .arg(name, QLatin1String(list.recordField().key), bytesAt(list.offset(), 1), code, namingLines(list));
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
        if (field.kind == FieldKind::Quality) {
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
