/*
 * Turns a text into a 32-bit signed integer or throws the editor's conversion error. parse skips
 * leading spaces, then gives a "$" text to parseHexadecimal and any other, after one optional
 * sign, to parseDecimal. Each helper gives nothing on no digits, a non-digit or overflow, which
 * TextToInt turns into the error.
 */
#include "record/TextToInt.h"

#include "base/EditorError.h"
#include "base/HexDigits.h"

#include <optional>

namespace {

std::optional<int> decimalDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    return std::nullopt;
}

std::optional<int> hexDigit(QChar c)
{
    return hexDigitValue(c.unicode());
}

std::optional<qint32> parseDecimal(QStringView digits, bool negative)
{
    // -2147483648 has no positive counterpart, so the limit depends on the sign.
    const quint64 limit = negative ? 2147483648u : 2147483647u;
    if (digits.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    for (QChar c : digits) {
        const auto d = decimalDigit(c);
        if (!d)
            return std::nullopt;
        // Checking after every digit keeps magnitude far inside 64 bits; "-2147483648" ends at
        // 2147483648, and negating it gives the smallest qint32.
        magnitude = magnitude * 10 + quint64(*d);
        if (magnitude > limit)
            return std::nullopt;
    }
    const qint64 value = negative ? -qint64(magnitude) : qint64(magnitude);
    return static_cast<qint32>(value);
}

std::optional<qint32> parseHexadecimal(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        const auto d = hexDigit(c);
        if (!d)
            return std::nullopt;
        value = value * 16 + quint64(*d);
        // Leading zeros never push the value past 32 bits.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // Values from 0x80000000 up come out negative: "$FFFFFFFF" gives -1.
    return static_cast<qint32>(static_cast<quint32>(value));
}

std::optional<qint32> parse(QStringView text)
{
    qsizetype start = 0;
    // Only spaces are skipped, not tabs; a trailing blank reaches the digit loop and fails.
    while (start < text.size() && text[start] == u' ')
        ++start;
    QStringView rest = text.mid(start);
    if (rest.startsWith(u'$'))
        return parseHexadecimal(rest.mid(1));
    bool negative = false;
    // One sign at most, and never before "$": "-$10" fails because the decimal digits then begin
    // with "$".
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    return parseDecimal(rest, negative);
}

} // namespace

QString notAnIntegerMessage(const QString &text)
{
    return u'\'' + text + QStringLiteral("' is not a valid integer value");
}

qint32 TextToInt(const QString &text)
{
    if (const auto value = parse(text))
        return *value;
    throw EditorError(notAnIntegerMessage(text));
}
