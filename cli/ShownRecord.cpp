#include "cli/ShownRecord.h"

#include <QMap>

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
    for (int choice = 0; choice < int(std::size(qualityButtons)); ++choice)
        if (view.isChecked(QString::fromLatin1(qualityButtons[choice])))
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

    ShownRecord shown;
    for (const RecordField &field : recordFields()) {
        const QString key = QString::fromLatin1(field.name);
        const QString control = QString::fromLatin1(field.control);
        switch (field.kind) {
        case FieldKind::Name:
            shown.fields.insert(key, fields.text(control));
            break;
        case FieldKind::Quality:
            shown.fields.insert(key, qualityShown(fields));
            break;
        case FieldKind::Flag:
            shown.fields.insert(key, fields.isChecked(control));
            break;
        default:
            // The box's text is a decimal number of at most 24 bits.
            shown.fields.insert(key, fields.text(control).toInt());
            break;
        }
    }
    for (const CodedList &list : codedLists()) {
        const QString text = lists.text(QString::fromLatin1(list.control));
        QJsonObject code{{"code", int(fileByteOf(session.itemData()[list.offset]))}};
        code.insert("name", text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(nameOfLine(text)));
        shown.codes.insert(QString::fromLatin1(list.field), code);
    }
    return shown;
}
