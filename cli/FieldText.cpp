#include "cli/FieldText.h"

#include "lists/CodedLists.h"

QString kindText(const RecordField &field)
{
    if (const CodedList *list = codedListOf(field))
        return kindName(field.kind)
               + (list->form == CodeForm::Decimal ? QStringLiteral(", decimal") : QStringLiteral(", hex"));
    return kindName(field.kind);
}

QString valuesTaken(const RecordField &field)
{
    if (const CodedList *list = codedListOf(field))
        return QStringLiteral("a code as its lines begin (%1) or a name from %2 of Data.txt")
            .arg(list->codesInWords(), list->linesInWords());
    if (const auto number = numberKind(field.kind)) {
        const QString integer =
            QStringLiteral("an integer, decimal or $hex; shows 0 to %1").arg(largestShown(*number));
        if (*number == NumberKind::SixtyFourths)
            return integer + QStringLiteral(", stored in 64ths");
        if (*number == NumberKind::Absorbed)
            return integer + QStringLiteral("; 0 for none");
        return integer;
    }
    switch (field.kind) {
    case FieldKind::Name:
        return QStringLiteral("up to %1 Latin-1 characters").arg(longestName);
    case FieldKind::Quality:
        return QStringLiteral("0 %1, 1 %2, 2 %3")
            .arg(QLatin1String(qualityNames[0]), QLatin1String(qualityNames[1]), QLatin1String(qualityNames[2]));
    case FieldKind::Flag:
        return QStringLiteral("0, 1, false, true");
    default:
        break;
    }
    return QString();
}

int keyColumnWidth()
{
    static const int width = [] {
        qsizetype longest = 0;
        for (const RecordField &field : recordFields())
            longest = std::max(longest, qsizetype(qstrlen(field.key)));
        return int(longest);
    }();
    return width;
}
