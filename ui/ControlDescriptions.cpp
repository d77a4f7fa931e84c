#include "ui/ControlDescriptions.h"

#include "lists/CodedLists.h"
#include "record/RecordFields.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>

namespace {

// Boxes that share the row, and so the label, of the box before them.
struct UnlabelledBox
{
    Field field;
    const char *name;
};
constexpr UnlabelledBox unlabelledBoxes[] = {{Field::Price, "Price"}, {Field::UnidPrice, "UnID Price"}};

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
    QHash<QWidget *, QString> names;
    // A label names the box that follows it in the table.
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        const ControlSpec &label = table[i];
        const ControlSpec &box = table[i + 1];
        const bool boxFollows = box.kind == ControlKind::Edit || box.kind == ControlKind::NameEdit
                                || box.kind == ControlKind::ComboBox;
        if (label.kind != ControlKind::Label || !boxFollows)
            continue;
        QWidget *boxControl = controls.require<QWidget>(QString::fromLatin1(box.name));
        names.insert(boxControl, accessibleNameFromLabel(QString::fromLatin1(label.text)));
        controls.require<QLabel>(QString::fromLatin1(label.name))->setBuddy(boxControl);
    }
    for (const UnlabelledBox &box : unlabelledBoxes)
        names.insert(fields.control(recordField(box.field)), QString::fromLatin1(box.name));
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        it.key()->setAccessibleName(it.value());
    fields.control(recordField(Field::Quality))->setAccessibleName(QStringLiteral("Quality"));

    for (const RecordField &field : recordFields()) {
        if (field.kind == FieldKind::Quality) {
            const auto buttons = fields.choices();
            for (std::size_t choice = 0; choice < buttons.size(); ++choice)
                buttons[choice]->setToolTip(fieldToolTip(field, QLatin1String(field.key), int(choice)));
            continue;
        }
        QWidget *control = fields.control(field);
        if (const CodedList *list = codedListOf(field)) {
            control->setToolTip(codedListToolTip(*list, names.value(control)));
            continue;
        }
        // The check box names itself.
        const auto *button = qobject_cast<const QAbstractButton *>(control);
        const QString name = button ? button->text() : names.value(control);
        control->setToolTip(fieldToolTip(field, name));
    }
}
