/*
 * Describes a RecordField for `mgi fields`: kindOf supplies the kind's name and values, and a
 * coded list adds its form, its codes and its lines. keyColumnWidth measures the longest key.
 */
#include "cli/FieldText.h"

#include "lists/CodedLists.h"
#include "record/KindDescriptors.h"

QString kindText(const RecordField &field)
{
    // A coded field keeps its kind's name and adds whether its codes are decimal or hexadecimal.
    if (const CodedList *list = codedListOf(field))
        return kindOf(field).name()
               + (list->form == CodeForm::Decimal ? QStringLiteral(", decimal") : QStringLiteral(", hex"));
    return kindOf(field).name();
}

QString valuesTaken(const RecordField &field)
{
    if (const CodedList *list = codedListOf(field))
        return QStringLiteral("a code, 00 to FF in hexadecimal (its lines: %1), or a name from %2 of Data.txt")
            .arg(list->codesInWords(), list->linesInWords());
    return kindOf(field).valuesTaken();
}

int keyColumnWidth()
{
    // Computed once, on the first call, from the lengths of the fields' keys.
    static const int width = [] {
        qsizetype longest = 0;
        for (const RecordField &field : recordFields())
            longest = std::max(longest, qsizetype(qstrlen(field.key)));
        return int(longest);
    }();
    return width;
}
