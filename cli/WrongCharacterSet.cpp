#include "cli/WrongCharacterSet.h"

#include "cli/Csv.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Windows-1252's characters for 0x80 to 0x9F; 0 where it has none (0x81,
// 0x8D, 0x8F, 0x90, 0x9D), which spreadsheets read as the control character
// of that number, as Latin-1 does.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte that Windows-1252 or Latin-1 reads as the character, or -1.
int byteOf(char16_t c)
{
    if (c < 0x100)
        return c;
    for (int i = 0; i < 32; ++i)
        if (windows1252High[i] == c)
            return 0x80 + i;
    return -1;
}

std::optional<QString> undoneOnce(QStringView text)
{
    // Most cells are ASCII: they are done without a copy.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int byte = byteOf(c.unicode());
        if (byte < 0)
            return std::nullopt;
        bytes += char(byte);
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
