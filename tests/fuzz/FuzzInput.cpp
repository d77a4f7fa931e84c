/*
 * Implements FuzzInput's readers and fuzzFailure. Every reader draws through byte(), which gives
 * zero once the input is spent, so bytes() still returns its full count while rest() and until()
 * stop at the end.
 */
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Blanks, signs, the hexadecimal mark, digits of every kind, and the
// characters that look like them.
const char16_t alphabet[] = u" +-$0123456789abcdefABCDEFgGxX\t\n\u00A0\u0660\uFF11\u00B2%#";

} // namespace

QByteArray FuzzInput::bytes(size_t count)
{
    QByteArray taken(qsizetype(count), '\0');
    // Slots past the input's end keep the zeros the array was made with.
    for (size_t i = 0; i < count && !atEnd(); ++i)
        taken[qsizetype(i)] = char(byte());
    return taken;
}

QByteArray FuzzInput::rest()
{
    QByteArray taken;
    while (!atEnd())
        taken += char(byte());
    return taken;
}

QByteArray FuzzInput::until(int end)
{
    QByteArray taken;
    while (!atEnd()) {
        const uint8_t b = byte();
        // The end byte is consumed but not kept; an end of -1 never equals a byte, so reading runs
        // to the input's end.
        if (b == end)
            break;
        taken += char(b);
    }
    return taken;
}

QString FuzzInput::text(int end)
{
    const uint8_t form = byte() % 3;
    const QByteArray raw = until(end);
    QString text;
    switch (form) {
    case 0:
        for (char b : raw)
            text += QChar(alphabet[uint8_t(b) % (std::size(alphabet) - 1)]);
        break;
    case 1:
        text = QString::fromLatin1(raw);
        break;
    default:
        // Pairs are low byte first; an odd last byte is dropped.
        for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
            text += QChar(char16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8));
        break;
    }
    return text;
}

void fuzzFailure(const char *what, const QString &detail)
{
    std::fprintf(stderr, "FUZZ FINDING: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}
