#pragma once

#include <optional>

// The value of a hexadecimal digit, 0 to 9 and A to F in either case and
// nothing else (no other script's digits), or none.
constexpr std::optional<int> hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return std::nullopt;
}

constexpr bool isHexDigit(char16_t c)
{
    return hexDigitValue(c).has_value();
}
