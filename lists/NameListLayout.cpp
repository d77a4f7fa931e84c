#include "lists/NameListLayout.h"

void scanMarkers(const LineList &nameList, NameListMarkers &markers)
{
    const QStringList &lines = nameList.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        switch (lines[i].front().unicode()) {
        case u'%':
            markers.MagicStuffMark = qint32(i);
            break;
        case u'#':
            markers.AffixMark = qint32(i);
            break;
        case u'$':
            markers.AffixEndMark = qint32(i);
            break;
        default:
            break;
        }
    }
}

LineRange sectionEntries(NameListSection section, const NameListMarkers &markers)
{
    switch (section) {
    case NameListSection::MagicStuff:
        return {qint64(markers.MagicStuffMark) + 1, qint64(markers.AffixMark) - 1};
    case NameListSection::Affix:
        return {qint64(markers.AffixMark) + 1, qint64(markers.AffixEndMark) - 1};
    case NameListSection::None:
        break;
    }
    return {};
}
