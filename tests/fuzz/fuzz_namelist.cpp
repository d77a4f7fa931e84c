// Arbitrary bytes as the name list and an arbitrary record through every step
// that touches the list: reading it into lines, the marker scan, filling the
// ten lists and matching the record's codes, then storing the codes back. No
// step may read outside the list or the record, every failure must be one of
// the editor's own messages, and storing may change the ten code bytes only.

#include "base/EditorError.h"
#include "lists/CodedLists.h"
#include "lists/LineList.h"
#include "lists/NameListLayout.h"
#include "record/CharacterSet.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeCodedListView.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace {

// Most of the list's logic lies past its first 319 lines, which random bytes
// seldom make; so an input may also change the default list instead.
const QByteArray &defaultList()
{
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(MGIEDIT_DEFAULT_NAME_LIST));
        if (!file.open(QIODevice::ReadOnly))
            fuzzFailure("the default name list cannot be read", file.fileName());
        return file.readAll();
    }();
    return bytes;
}

QByteArray listText(FuzzInput &input)
{
    const uint8_t form = input.byte() % 3;
    const qsizetype at = (input.byte() | input.byte() << 8) % (defaultList().size() + 1);
    const QByteArray bytes = input.rest();
    switch (form) {
    case 0:
        return bytes;
    case 1:
        return QByteArray(defaultList()).insert(at, bytes);
    default:
        return QByteArray(defaultList()).replace(at, bytes.size(), bytes);
    }
}

// The lines as a reader that first turns every break into LF would see them.
QStringList referenceLines(const QByteArray &bytes)
{
    QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    text.replace("\r\n", "\n").replace('\r', '\n');
    QStringList lines;
    for (const QByteArray &part : text.split('\n'))
        lines.append(textOfBytes(part));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

qint32 lastLineStartingWith(const QStringList &lines, QChar sign, qint32 otherwise)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].startsWith(sign))
            return qint32(i);
    return otherwise;
}

bool isListMessage(const QString &message)
{
    static const QRegularExpression notADigit(
        QRegularExpression::anchoredPattern(QStringLiteral("'.?' is not a valid integer value")),
        QRegularExpression::DotMatchesEverythingOption);
    return message == u"List index out of bounds" || notADigit.match(message).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    // On the heap and exactly its size, so a step that reaches past the
    // record is caught.
    auto record = std::make_unique<ItemRecord>();
    const QByteArray recordBytes = input.bytes(itemRecordSize);
    for (int i = 0; i < itemRecordSize; ++i)
        (*record)[i] = quint8(recordBytes[i]);
    const QByteArray text = listText(input);

    const QStringList lines = splitIntoLines(text);
    if (lines != referenceLines(text))
        fuzzFailure("lines differ from the reference reading", lines.join(u'|'));
    const LineList nameList(lines);

    NameListMarkers markers;
    scanMarkers(nameList, markers);
    const NameListMarkers expected{lastLineStartingWith(lines, u'%', 0), lastLineStartingWith(lines, u'#', 0),
                                   lastLineStartingWith(lines, u'$', 0)};
    if (!(markers == expected))
        fuzzFailure("a marker is not on the last line that begins with its sign");

    FakeCodedListView view;
    try {
        fillCodedLists(nameList, markers, view);
        matchCodedLists(nameList, markers, *record, view);
    } catch (const EditorError &error) {
        if (!isListMessage(error.message()))
            fuzzFailure("a failure with a message of no list step", error.message());
    }

    const QSet<QString> known(lines.begin(), lines.end());
    for (const CodedList &list : codedLists()) {
        const Box box = view.boxes.value(list.recordField().name());
        if (!box.text.isEmpty() && !known.contains(box.text))
            fuzzFailure("a list shows a text that is no line of the name list", box.text);
        for (const QString &entry : box.entries)
            if (!known.contains(entry))
                fuzzFailure("a list offers an entry that is no line of the name list", entry);
    }

    const ItemRecord before = *record;
    storeCodes(view, *record);
    QSet<int> codeOffsets;
    for (const CodedList &list : codedLists())
        codeOffsets.insert(list.offset());
    for (int i = 0; i < itemRecordSize; ++i) {
        if ((*record)[i] == before[i])
            continue;
        if (!codeOffsets.contains(i))
            fuzzFailure("storing the codes changed a byte that is no code", QString::number(i));
        if ((*record)[i] < 0 || (*record)[i] > 255)
            fuzzFailure("a stored code is no byte", QString::number((*record)[i]));
    }
    return 0;
}
