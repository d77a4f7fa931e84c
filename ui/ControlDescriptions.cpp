#include "ui/ControlDescriptions.h"

#include "lists/CodedLists.h"
#include "record/KindDescriptors.h"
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
