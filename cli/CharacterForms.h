#pragma once

#include <QByteArray>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstring>

// What a writer of text writes for each character below U+0100 (the ones a
// record's names hold, and every one that wants escaping): up to N bytes,
// and how many of them count.
template <std::size_t N>
struct CharacterForm
{
    char bytes[N];
    int size;
};

template <std::size_t N>
using CharacterForms = std::array<CharacterForm<N>, 256>;

// The form of a character that needs none: itself in UTF-8.
template <std::size_t N>
constexpr CharacterForm<N> utf8Form(char16_t u)
{
    if (u < 0x80)
        return {{char(u)}, 1};
    return {{char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))}, 2};
}

// Appends the text, each character below U+0100 in its form and any other in
// UTF-8, written through a pointer: an append a character costs most of the
// time of text made of many short pieces. A surrogate (half of a character
// past U+FFFF) is left to the caller: it gets false and `out` as it was.
template <std::size_t N>
bool appendInForms(QByteArray &out, QStringView text, const CharacterForms<N> &forms)
{
    const qsizetype start = out.size();
    out.resize(start + qsizetype(N) * text.size() + qsizetype(N));
    char *to = out.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x100) {
            // All N bytes go; the next character writes over the ones that do not count.
            std::memcpy(to, forms[u].bytes, N);
            to += forms[u].size;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.truncate(start);
            return false;
        } else {
            if (u < 0x800) {
                *to++ = char(0xC0 | (u >> 6));
            } else {
                *to++ = char(0xE0 | (u >> 12));
                *to++ = char(0x80 | ((u >> 6) & 0x3F));
            }
            *to++ = char(0x80 | (u & 0x3F));
        }
    }
    out.truncate(to - out.constData());
    return true;
}
