/*
 * Turns text into forms that show every character: control characters (C0, DEL and C1) become \xHH
 * with lowercase digits, and each function escapes more on top of that, such as the backslash, the
 * double quote or characters that show nothing. unescaped reads escaped's form back.
 * appendEscapedUtf8 writes that form as UTF-8 through a table built at compile time for U+0000 to
 * U+00FF, and goes through escaped when appendInForms reports it could not.
 */
#include "cli/Escaping.h"

#include "base/HexDigits.h"
#include "cli/CharacterForms.h"

namespace {

constexpr bool isControl(char16_t u)
{
    // C0 is 0x00 to 0x1F and C1 is 0x80 to 0x9F, so 0x1B and 0x85 match while 0xA0 does not.
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

// "\x1b", put together by hand: a QString::arg for each was most of the time
// a table of names full of control characters took.
void appendHexEscape(QString &out, char16_t u)
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    // Only the low byte is written, which is enough because every caller passes a control, all
    // below 0x100; 0x1B gives \x1b.
    const char16_t escape[] = {u'\\', u'x', digits[(u >> 4) & 0xF], digits[u & 0xF]};
    out.append(reinterpret_cast<const QChar *>(escape), 4);
}

} // namespace

QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isControl(c.unicode()))
            appendHexEscape(out, c.unicode());
        else
            out += c;
    }
    return out;
}

QString visibleText(const QString &text)
{
    // Uppercase here, unlike the lowercase digits of \xHH.
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isControl(u)) {
            appendHexEscape(out, u);
            continue;
        }
        const QChar::Category category = c.category();
        const bool unseen = category == QChar::Other_Format || category == QChar::Separator_Line
                            || category == QChar::Separator_Paragraph
                            || (category == QChar::Separator_Space && u != u' ');
        if (!unseen) {
            out += c;
            continue;
        }
        const char16_t escape[] = {
            u'\\', u'u', digits[u >> 12], digits[(u >> 8) & 0xF], digits[(u >> 4) & 0xF], digits[u & 0xF]};
        out.append(reinterpret_cast<const QChar *>(escape), 6);
    }
    return out;
}

QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isControl(u))
            appendHexEscape(out, u);
        else if (u == u'\\' || u == u'"')
            out.append(u'\\').append(c);
        else
            out += c;
    }
    return out + u'"';
}

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Runs of plain characters go on in one piece.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (!isControl(u) && u != u'\\')
            continue;
        out.append(QStringView(text).sliced(plain, i - plain));
        if (u == u'\\')
            out.append(QLatin1String("\\\\"));
        else
            appendHexEscape(out, u);
        // For "a", U+0001, "b": "a" is copied at i = 1, then \x01, and plain becomes 2, so the
        // tail "b" is appended after the loop.
        plain = i + 1;
    }
    // plain stays 0 only when nothing was escaped, so the input is returned as it is.
    if (plain == 0)
        return text;
    out.append(QStringView(text).sliced(plain));
    return out;
}

namespace {

// Each of the 256 entries holds up to four bytes and their count: a control's \xHH, the backslash
// doubled, anything else what utf8Form<4> gives for it.
constexpr CharacterForms<4> escapedForms = [] {
    constexpr char digits[] = "0123456789abcdef";
    CharacterForms<4> forms{};
    for (char16_t u = 0; u < 256; ++u) {
        if (isControl(u))
            forms[u] = {{'\\', 'x', digits[u >> 4], digits[u & 0xF]}, 4};
        else if (u == u'\\')
            forms[u] = {{'\\', '\\'}, 2};
        else
            forms[u] = utf8Form<4>(u);
    }
    return forms;
}();

} // namespace

void appendEscapedUtf8(QByteArray &out, QStringView text)
{
    // Controls and the backslash are all below U+0100; a surrogate, which
    // no record's name holds, goes the slow way.
    if (!appendInForms(out, text, escapedForms))
        out += escaped(text.toString()).toUtf8();
}

std::optional<QString> unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        // A doubled backslash stands for one backslash.
        if (i + 1 < text.size() && text[i + 1] == u'\\') {
            out += u'\\';
            ++i;
            continue;
        }
        // \xHH: exactly two hexadecimal digits.
        const auto digit = [&](qsizetype at) { return at < text.size() && isHexDigit(text[at].unicode()); };
        // Any other backslash must begin \x and two hexadecimal digits, or the whole text is
        // refused: "\x1" and a lone trailing backslash both give nullopt.
        if (i + 1 >= text.size() || text[i + 1] != u'x' || !digit(i + 2) || !digit(i + 3))
            return std::nullopt;
        out += QChar(char16_t(text.mid(i + 2, 2).toUShort(nullptr, 16)));
        // Moves onto the second digit; the loop's ++i then passes it.
        i += 3;
    }
    return out;
}
