/*
 * Builds the command line's key table once: one FieldKey for each record field, then one for each
 * coded list, each pointing at its field or at its list. findFieldKey searches that table by exact
 * name. The FieldKey methods describe a key for help text, reading the list's form and lines or
 * the field's kind.
 */
#include "cli/FieldKeys.h"

#include <vector>

namespace {

std::vector<FieldKey> makeKeys()
{
    std::vector<FieldKey> keys;
    for (const RecordField &field : recordFields())
        keys.push_back({QString::fromLatin1(field.name), &field, nullptr});
    for (const CodedList &list : codedLists())
        keys.push_back({QString::fromLatin1(list.field), nullptr, &list});
    return keys;
}

QString linesOf(const CodedList &list)
{
    switch (list.section) {
    case NameListSection::MagicStuff:
        return QStringLiteral("the lines between the last % and the last # line");
    case NameListSection::Affix:
        return QStringLiteral("the lines between the last # and the last $ line");
    case NameListSection::None:
        break;
    }
    return QStringLiteral("lines %1 to %2").arg(list.firstLine).arg(list.lastFilled);
}

} // namespace

std::span<const FieldKey> fieldKeys()
{
    // Built on the first call and never changed afterwards, so the span and the key pointers
    // handed out keep pointing at it.
    static const std::vector<FieldKey> keys = makeKeys();
    return keys;
}

const FieldKey *findFieldKey(const QString &name)
{
    for (const FieldKey &key : fieldKeys())
        if (key.name == name)
            return &key;
    return nullptr;
}

int FieldKey::width() const
{
    // A coded list's code is one byte.
    return list ? 1 : fieldWidth(field->kind);
}

QString FieldKey::kindName() const
{
    if (list)
        return list->form == CodeForm::Decimal ? QStringLiteral("code, decimal") : QStringLiteral("code, hex");
    switch (field->kind) {
    case FieldKind::Name:
        return QStringLiteral("name");
    case FieldKind::Quality:
        return QStringLiteral("quality");
    case FieldKind::Flag:
        return QStringLiteral("flag");
    case FieldKind::OneByte:
        return QStringLiteral("1 byte");
    case FieldKind::TwoBytes:
        return QStringLiteral("2 bytes");
    case FieldKind::ThreeBytes:
        return QStringLiteral("3 bytes");
    case FieldKind::SixtyFourths:
        return QStringLiteral("64ths");
    case FieldKind::Absorbed:
        return QStringLiteral("absorbed");
    }
    // Only a kind outside the listed enumerators gets here, and it gets an empty text.
    return QString();
}

QString FieldKey::valuesTaken() const
{
    if (list)
        return QStringLiteral("a code as its lines begin (%1) or a name from %2 of Data.txt")
            .arg(list->form == CodeForm::Decimal ? QStringLiteral("00 to 09") : QStringLiteral("00 to FF"),
                 linesOf(*list));
    const auto integer = [this] {
        return QStringLiteral("an integer, decimal or $hex; shows 0 to %1").arg(largestShown(field->kind));
    };
    switch (field->kind) {
    case FieldKind::Name:
        return QStringLiteral("up to %1 Latin-1 characters").arg(longestName);
    case FieldKind::Quality:
        return QStringLiteral("0 normal, 1 magic, 2 unique");
    case FieldKind::Flag:
        return QStringLiteral("0, 1, false, true");
    case FieldKind::OneByte:
    case FieldKind::TwoBytes:
    case FieldKind::ThreeBytes:
        return integer();
    case FieldKind::SixtyFourths:
        return integer() + QStringLiteral(", stored in 64ths");
    case FieldKind::Absorbed:
        return integer() + QStringLiteral("; 0 for none");
    }
    // As in kindName, an unlisted kind gives an empty text.
    return QString();
}
