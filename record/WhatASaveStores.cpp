#include "record/WhatASaveStores.h"

#include "base/EditorError.h"
#include "record/TextToInt.h"

#include <QStringList>

namespace {

QString numberStored(const KindDescriptor &kind, const RecordField &field, const FieldEntry &entry,
                     const ItemRecord &held)
{
    ItemRecord stored = held;
    try {
        kind.storeEntry(entry, stored, field.offset);
    } catch (const EditorError &) {
        return QStringLiteral("not an integer: a Save stops here");
    }
    // A text the store took is an integer; another form of the same value
    // ("012", "$FF") is stored as meant.
    const qint64 meant = TextToInt(entry.text);
    const qint64 shown = kind.shown(stored, field.offset).number;
    return shown == meant ? QString() : QStringLiteral("a Save stores %1").arg(shown);
}

QString nameStored(const KindDescriptor &kind, const RecordField &field, const FieldEntry &entry,
                   const ItemRecord &held)
{
    // Each character alone, through the store and the show a Save and a Load
    // run, so that a character set that holds more or fewer letters needs no
    // word here.
    QStringList replaced;
    QStringList seen;
    for (const char32_t code : entry.text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        if (seen.contains(character))
            continue;
        seen << character;
        ItemRecord stored = held;
        kind.storeEntry(FieldEntry{character}, stored, field.offset);
        const QString back = kind.shown(stored, field.offset).text;
        if (back != character)
            replaced << QStringLiteral("%1 for %2").arg(back, character);
    }
    return replaced.isEmpty() ? QString() : QStringLiteral("a Save stores ") + replaced.join(QStringLiteral(", "));
}

} // namespace

QString whatASaveStores(const RecordField &field, const FieldEntry &entry, const ItemRecord &held)
{
    const KindDescriptor &kind = kindOf(field);
    switch (kind.form()) {
    case ValueForm::Number:
        return numberStored(kind, field, entry, held);
    case ValueForm::Text:
        return nameStored(kind, field, entry, held);
    case ValueForm::Choice:
    case ValueForm::YesNo:
    case ValueForm::Code:
        break;
    }
    return {};
}
