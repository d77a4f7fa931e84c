#include "cli/ShownRecord.h"

#include <QMap>

#include <vector>

namespace {

class RememberingFieldView : public FieldView
{
public:
    QString text(const QString &control) const override { return m_texts.value(control); }
    void setText(const QString &control, const QString &text) override { m_texts[control] = text; }
    bool isChecked(const QString &control) const override { return m_checked.value(control); }
    void setChecked(const QString &control, bool checked) override
    {
        // The quality buttons are one group, as in the window.
        if (checked && isQualityButton(control))
            for (const char *button : qualityButtons)
                m_checked[QString::fromLatin1(button)] = false;
        m_checked[control] = checked;
    }

private:
    static bool isQualityButton(const QString &control)
    {
        for (const char *button : qualityButtons)
            if (control == QLatin1String(button))
                return true;
        return false;
    }

    QMap<QString, QString> m_texts;
    QMap<QString, bool> m_checked;
};

class RememberingListView : public CodedListView
{
public:
    void setEntries(const QString &control, const QStringList &) override { m_texts.remove(control); }
    QString text(const QString &control) const override { return m_texts.value(control); }
    void setText(const QString &control, const QString &text) override { m_texts[control] = text; }

private:
    // Only the text counts here: the entries are what the list offers.
    QMap<QString, QString> m_texts;
};

QJsonValue qualityShown(const FieldView &view)
{
    static const QString buttons[] = {QString::fromLatin1(qualityButtons[0]), QString::fromLatin1(qualityButtons[1]),
                                      QString::fromLatin1(qualityButtons[2])};
    for (int choice = 0; choice < int(std::size(buttons)); ++choice)
        if (view.isChecked(buttons[choice]))
            return choice;
    return QJsonValue::Null;
}

} // namespace

QString nameOfLine(const QString &line)
{
    qsizetype at = std::min<qsizetype>(2, line.size());
    while (at < line.size() && line[at] == u' ')
        ++at;
    return line.mid(at);
}

ShownRecord showRecord(ItemSession &session, bool withNames)
{
    RememberingFieldView fields;
    RememberingListView lists;
    if (withNames)
        session.showItem(fields, lists);
    else
        session.showFields(fields);

    // The names as QStrings, made once: a show of many files asks for them
    // at every record.
    static const auto controls = [] {
        std::vector<QString> names;
        for (const FieldKey &key : fieldKeys())
            names.push_back(QString::fromLatin1(key.field ? key.field->control : key.list->control));
        return names;
    }();
    static const QString code = QStringLiteral("code");
    static const QString name = QStringLiteral("name");

    ShownRecord shown;
    std::size_t at = 0;
    for (const FieldKey &key : fieldKeys()) {
        const QString &control = controls[at++];
        if (key.list) {
            const QString text = lists.text(control);
            shown.codes.insert(key.name,
                               QJsonObject{{code, int(fileByteOf(session.itemData()[key.list->offset]))},
                                           {name, text.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                 : QJsonValue(nameOfLine(text))}});
            continue;
        }
        switch (key.field->kind) {
        case FieldKind::Name:
            shown.fields.insert(key.name, fields.text(control));
            break;
        case FieldKind::Quality:
            shown.fields.insert(key.name, qualityShown(fields));
            break;
        case FieldKind::Flag:
            shown.fields.insert(key.name, fields.isChecked(control));
            break;
        default:
            // The box's text is a decimal number of at most 24 bits.
            shown.fields.insert(key.name, fields.text(control).toInt());
            break;
        }
    }
    return shown;
}
