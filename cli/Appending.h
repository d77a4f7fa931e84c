#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <charconv>
#include <iterator>

// Appends the bytes by hand: QByteArray's append of a view goes the long way
// round of an insert, which text made of many short pieces feels.
inline void appendBytes(QByteArray &out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), out.data() + at);
}

// The number in decimal, without a QString on the way.
inline void appendDecimal(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    appendBytes(out, QByteArrayView(digits, end - digits));
}
