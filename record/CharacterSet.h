#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// The record's texts are single bytes in the character set of the game's
// tools, Windows-1252: Latin-1 but for 0x80 to 0x9F, which hold € ‚ ƒ „ …
// † ‡ ˆ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — ˜ ™ š › œ ž Ÿ. The five bytes it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) are the control characters of
// their own codes. The name list is read in the same set.

// The character a byte shows as.
QChar characterOfByte(quint8 byte);

// The bytes as text, one character a byte.
QString textOfBytes(QByteArrayView bytes);

// The byte a character is stored as, or none when the set has no byte for
// it. U+0080 to U+009F are read as the bytes of their own codes too, as
// texts written when the record was read as Latin-1 have them.
std::optional<quint8> byteOfCharacter(char32_t character);

// What a text is stored as: its bytes, a character the set cannot hold
// stored as '?', and those characters, each once, in the order met. A
// character is a code point: a pair of surrogates is one character and one
// '?', a lone surrogate one of each.
struct StoredText
{
    QByteArray bytes;
    QString replaced;
};
StoredText storedText(QStringView text);

// Whether the text, stored, shows as `shown`: an older form of a name (U+0092
// where it now shows ’) is the same name.
bool storesAsShown(QStringView text, QStringView shown);

// The first character of the text the set cannot hold, or none.
std::optional<char32_t> firstUnstorable(QStringView text);

// A character named in a message: 'X' (U+2192), or U+0000 alone for one
// that prints as nothing.
QString characterInWords(char32_t character);

// The name of the set, in words.
inline constexpr char characterSetName[] = "Windows-1252";
