#include "record/CharacterSet.h"

#include <array>

namespace {

// 0x80 to 0x9F; 0 where the set defines no character, and the byte then
// stands for the control character of its own code.
constexpr char16_t upperControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98-9F
};

constexpr std::array<char16_t, 256> characters = [] {
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = char16_t(byte);
    for (int i = 0; i < 32; ++i)
        if (upperControls[i] != 0)
            table[0x80 + i] = upperControls[i];
    return table;
}();

// The code point at `at`, and moves past it; a lone surrogate is itself.
char32_t nextCharacter(QStringView text, qsizetype &at)
{
    const QChar first = text[at++];
    if (first.isHighSurrogate() && at < text.size() && text[at].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[at++]);
    return first.unicode();
}

} // namespace

QChar characterOfByte(quint8 byte)
{
    return QChar(characters[byte]);
}

QString textOfBytes(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(characters[quint8(byte)]);
    return text;
}

std::optional<quint8> byteOfCharacter(char32_t character)
{
    if (character < 0x100)
        return quint8(character);
    for (int i = 0; i < 32; ++i)
        if (upperControls[i] == character)
            return quint8(0x80 + i);
    return std::nullopt;
}

StoredText storedText(QStringView text)
{
    StoredText stored;
    stored.bytes.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const char32_t character = nextCharacter(text, at);
        if (const auto byte = byteOfCharacter(character)) {
            stored.bytes.append(char(*byte));
            continue;
        }
        stored.bytes.append('?');
        const QString one = character > 0xFFFF ? QString::fromUcs4(&character, 1) : QString(QChar(char16_t(character)));
        if (!stored.replaced.contains(one))
            stored.replaced += one;
    }
    return stored;
}

bool storesAsShown(QStringView text, QStringView shown)
{
    if (text.size() != shown.size())
        return false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // The set holds no surrogate, so one unit is one character on both sides.
        const auto byte = byteOfCharacter(text[at].unicode());
        if (!byte || characterOfByte(*byte) != shown[at])
            return false;
    }
    return true;
}

std::optional<char32_t> firstUnstorable(QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const char32_t character = nextCharacter(text, at);
        if (!byteOfCharacter(character))
            return character;
    }
    return std::nullopt;
}

QString characterInWords(char32_t character)
{
    const QString code = QStringLiteral("U+%1").arg(quint32(character), 4, 16, QLatin1Char('0')).toUpper();
    if (!QChar::isPrint(character) || QChar::isSpace(character))
        return code;
    return QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&character, 1), code);
}
