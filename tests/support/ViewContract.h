#pragma once

#include "lists/CodedLists.h"
#include "record/RecordFields.h"

#include <QTest>

// What the core asks of every front end's views, checked the same way for
// each implementation, so that a stand-in used by tests cannot drift from
// the window it stands for. Each expects a view that has shown nothing yet.

inline void checkFieldViewContract(FieldView &view)
{
    const RecordField &quality = recordField(Field::Quality);
    const RecordField &identified = recordField(Field::Identified);
    // Nothing chosen before anything is shown.
    QCOMPARE(view.choice(quality), -1);
    QCOMPARE(view.choice(identified), 0);

    // Each text field holds its own text, whatever the others hold.
    for (const RecordField *field : fieldsInShowOrder())
        if (field->kind != FieldKind::Quality && field->kind != FieldKind::Flag)
            view.setText(*field, QStringLiteral("text of ") + field->name());
    for (const RecordField *field : fieldsInShowOrder())
        if (field->kind != FieldKind::Quality && field->kind != FieldKind::Flag)
            QCOMPARE(view.text(*field), QStringLiteral("text of ") + field->name());

    // One choice at a time, and the flag apart from it.
    for (int choice : {2, 0, 1, 1}) {
        view.setChoice(quality, choice);
        QCOMPARE(view.choice(quality), choice);
    }
    view.setChoice(identified, 1);
    QCOMPARE(view.choice(identified), 1);
    QCOMPARE(view.choice(quality), 1);
    view.setChoice(identified, 0);
    QCOMPARE(view.choice(identified), 0);
    QCOMPARE(view.choice(quality), 1);
    view.setText(recordField(Field::ItemName), QString());
    QCOMPARE(view.text(recordField(Field::ItemName)), QString());
}

inline void checkCodedListViewContract(CodedListView &view)
{
    for (const CodedList &list : codedLists())
        view.setText(list.recordField(), QStringLiteral("typed into ") + list.recordField().name());
    for (const CodedList &list : codedLists())
        QCOMPARE(view.text(list.recordField()), QStringLiteral("typed into ") + list.recordField().name());

    // Filling a list empties its text and no other list's, and it offers
    // what it was given, in order; a list not filled offers nothing.
    const RecordField &graphic = recordField(Field::Graphic);
    const QStringList lines{QStringLiteral("0B Club"), QStringLiteral("0A Scimitar"), QStringLiteral("0B Club")};
    QCOMPARE(view.entries(graphic), QStringList());
    view.setEntries(graphic, lines);
    QCOMPARE(view.text(graphic), QString());
    QCOMPARE(view.entries(graphic), lines);
    QCOMPARE(view.text(recordField(Field::Spell)), QStringLiteral("typed into Spell"));
    QCOMPARE(view.entries(recordField(Field::Spell)), QStringList());
    view.setEntries(graphic, {QStringLiteral("0A Scimitar"), QStringLiteral("0B Club")});
    QCOMPARE(view.entries(graphic), (QStringList{"0A Scimitar", "0B Club"}));

    // An entry's text and a text no entry has are both held as given.
    view.setText(graphic, QStringLiteral("0B Club"));
    QCOMPARE(view.text(graphic), QStringLiteral("0B Club"));
    view.setText(graphic, QStringLiteral("1F typed"));
    QCOMPARE(view.text(graphic), QStringLiteral("1F typed"));
}
