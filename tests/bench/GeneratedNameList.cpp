/*
 * Builds a name list of an exact line count: the default list's fixed lines are copied, then three
 * markers follow with generated entries between them, each entry one line.
 */
#include "tests/bench/GeneratedNameList.h"

#include <QList>
#include <QString>

#include <stdexcept>

namespace {

constexpr int markerLines = 3;

QByteArray entryLine(int index, const char *kind)
{
    // About as long as the default list's names.
    return QString::asprintf("%02X %s number %d", index % 256, kind, index).toLatin1();
}

} // namespace

QByteArray generatedNameList(const QByteArray &defaultList, int lineCount)
{
    const QList<QByteArray> defaultLines = defaultList.split('\n');
    if (defaultLines.size() < fixedNameListLines)
        throw std::runtime_error("the default name list is shorter than its fixed part");
    if (lineCount < fixedNameListLines + markerLines)
        throw std::runtime_error("a name list needs its fixed lines and three markers");

    // The lines left after the fixed part and markers are split between the sections, with any odd
    // one going to affixes: 1 000 lines leave 678, 339 each, and 679 would give 339 and 340.
    const int entries = lineCount - fixedNameListLines - markerLines;
    const int magicStuffEntries = entries / 2;
    const int affixEntries = entries - magicStuffEntries;

    QByteArray list;
    for (int i = 0; i < fixedNameListLines; ++i)
        list += defaultLines[i] + '\n';
    list += "%% magic stuff\n";
    for (int i = 0; i < magicStuffEntries; ++i)
        list += entryLine(i, "Effect") + '\n';
    list += "## affixes\n";
    for (int i = 0; i < affixEntries; ++i)
        list += entryLine(i, "Affix") + '\n';
    list += "$$ end\n";
    return list;
}
