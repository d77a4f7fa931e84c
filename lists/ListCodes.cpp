#include "lists/ListCodes.h"

namespace {

constexpr char16_t codeDigits[] = u"0123456789ABCDEF";

std::optional<qint32> codeDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return std::nullopt;
}

} // namespace

QString CodeToHex(qint32 value)
{
    const QChar low(codeDigits[value & 0xF]);
    if (value < 0 || value > 255)
        return QString(low);
    return QString(QChar(codeDigits[value >> 4])) + low;
}

std::optional<qint32> HexToCode(QStringView text)
{
    if (text.size() < 2)
        return std::nullopt;
    const auto high = codeDigitValue(text[0]);
    const auto low = codeDigitValue(text[1]);
    if (!high || !low)
        return std::nullopt;
    return *high * 16 + *low;
}
