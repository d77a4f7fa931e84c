#include "cli/WrongCharacterSet.h"

#include "cli/Csv.h"
#include "record/CharacterSet.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The byte a spreadsheet read as the character: in Windows-1252 or Latin-1,
// or the private character LibreOffice gives each of the five bytes
// Windows-1252 leaves undefined (U+F181 for 0x81), which Í, Ý, Ð, Á and Ï
// are made of in UTF-8.
std::optional<quint8> byteReadAs(char16_t c)
{
    if (c >= 0xF181 && c <= 0xF19D) {
        const quint8 byte = quint8(c - 0xF100);
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            return byte;
    }
    return byteOfCharacter(c);
}

std::optional<QString> undoneOnce(QStringView text)
{
    // Most cells are ASCII: they are done without a copy.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        // A surrogate is no character of the set, and neither is its pair.
        const auto byte = byteReadAs(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes += char(*byte);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString meant = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return meant;
}

} // namespace

std::optional<QString> textBeforeMisreading(QStringView text)
{
    std::optional<QString> meant = undoneOnce(text);
    if (!meant)
        return std::nullopt;
    // Each misreading makes the text longer: this ends.
    while (const auto earlier = undoneOnce(*meant))
        meant = earlier;
    return meant;
}

namespace {

const QString misreadTable = QStringLiteral("the table was opened in another character set: open it as UTF-8");

} // namespace

MisreadCellError::MisreadCellError(const QString &cell, const QString &meant)
    : ReasonedError(QStringLiteral("'%1' stands for '%2': %3").arg(cellExcerpt(cell), cellExcerpt(meant), misreadTable),
                    misreadTable)
{
}
