/*
 * A bounded, streaming reader of a worksheet part's XML. It pulls the zip member in 64 KiB pieces
 * into one buffer and turns it into Start, End, Text and Finished events through next(), keeping
 * the open elements on a stack. Only a plain subset is accepted; anything else (comments, DOCTYPE,
 * CDATA, unknown declarations, odd namespaces, control characters, limits passed) throws HandOn
 * and is left to the XML reader. start() must run first to stop inside sheetData, and nextRow()
 * then fills one Row per call. Cells, strings and attribute slots are reused, so a sheet's many
 * cells cost few allocations.
 */
#include "cli/SheetXml.h"

#include <algorithm>
#include <cstring>

namespace {

// Each fill() asks the member for this many bytes.
constexpr qsizetype pieceBytes = 64 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The declarations the writers of workbooks put first; any other is the XML
// reader's to judge.
bool isPlainDeclaration(QByteArrayView tag)
{
    // Compared byte for byte against the whole tag, so any other spacing, quoting or attribute
    // hands on.
    static const char *const known[] = {
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)",
        R"(<?xml version="1.0" encoding="utf-8"?>)",
        R"(<?xml version='1.0' encoding='UTF-8' standalone='yes'?>)",
        R"(<?xml version='1.0' encoding='UTF-8'?>)",
        R"(<?xml version='1.0' encoding='utf-8'?>)",
        R"(<?xml version="1.0"?>)",
    };
    for (const char *declaration : known)
        if (tag == QByteArrayView(declaration))
            return true;
    return false;
}

bool isXmlChar(uint c)
{
    // Tab, line feed, carriage return, and every code point from U+0020 up except the surrogates,
    // U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Encodes one code point of at most U+10FFFF, which decode checks first: 0x41 takes one byte, and
// 0x20AC takes three (E2 82 AC).
void appendUtf8(QByteArray &out, uint c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// Into the text's own buffer, which most tokens fit: a sheet's millions of
// cells are not as many allocations.
void SheetXml::assignAscii(QString &out, QByteArrayView raw)
{
    // Each byte becomes the QChar of the same value; decode calls this only for text it has found
    // to be all ASCII.
    out.resize(raw.size());
    QChar *to = out.data();
    for (const char c : raw)
        *to++ = QChar(uchar(c));
}

SheetXml::SheetXml(ZipMember &member, const WorkbookLimits &limits) : m_member(member), m_limits(limits)
{
}

bool SheetXml::fill()
{
    // Once the member is exhausted, no more reads are made.
    if (m_eof)
        return false;
    // Bytes before m_at are consumed, so dropping them moves the unfinished token to the front.
    // Any pointer or view into m_buffer from before this call is then stale, and callers re-fetch
    // constData() and measure from m_at, which is now 0.
    if (m_at > 0) {
        m_buffer.remove(0, m_at);
        m_at = 0;
    }
    // What is held is one token not yet ended: past the bound, the XML
    // reader says what it is.
    if (m_buffer.size() > m_limits.markupBytes)
        throw HandOn{};
    // The buffer grows by one piece and shrinks back to what was actually read; a negative n
    // counts as nothing read.
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + pieceBytes);
    const qint64 n = m_member.read(m_buffer.data() + had, pieceBytes);
    m_buffer.resize(had + qsizetype(std::max<qint64>(n, 0)));
    // Zero or less ends the stream. rethrowInterruption is called first, then a recorded failure
    // hands on, so only a clean end sets m_eof.
    if (n <= 0) {
        m_member.rethrowInterruption();
        if (!m_member.failure().isEmpty())
            throw HandOn{};
        m_eof = true;
        return false;
    }
    // m_read totals the bytes taken from the member.
    m_read += n;
    return true;
}

bool SheetXml::isNameStart(char c)
{
    // ASCII letters and underscore only: any other name start, non-ASCII included, hands on.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool SheetXml::isNameByte(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

void SheetXml::checkName(QByteArrayView name, bool attribute) const
{
    if (name.isEmpty() || !isNameStart(name[0]))
        throw HandOn{};
    // An element name with any colon hands on. An attribute may have exactly one colon, followed
    // by a local part that starts like a name: "r:id" passes, while "a:b:c" and "x:" do not.
    const qsizetype colon = name.indexOf(':');
    if (colon < 0)
        return;
    // A name of a namespace other than the sheet's own, or one declared
    // anywhere but at the root, is the XML reader's.
    if (!attribute || colon == name.size() - 1 || name.indexOf(':', colon + 1) >= 0 || !isNameStart(name[colon + 1]))
        throw HandOn{};
}

void SheetXml::decode(QByteArrayView raw, QString &out) const
{
    // One scan finds whether any byte is non-ASCII and whether any '&' needs resolving. It also
    // refuses control bytes, carriage return included, and the sequence "]]>".
    bool ascii = true;
    bool plain = true;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const uchar c = uchar(raw[i]);
        if (c >= 0x80)
            ascii = false;
        else if (c == '&')
            plain = false;
        else if (c < 0x20 && c != '\t' && c != '\n')
            throw HandOn{}; // a carriage return is made a line feed; a control character is refused
        else if (c == '>' && i >= 2 && raw[i - 1] == ']' && raw[i - 2] == ']')
            throw HandOn{};
    }
    // Non-ASCII input must be valid UTF-8, and the forms EF BF BE and EF BF BF are then searched
    // for by hand.
    if (!ascii) {
        if (!raw.isValidUtf8())
            throw HandOn{};
        // U+FFFE and U+FFFF are no characters of XML.
        for (qsizetype i = 0; i + 2 < raw.size(); ++i)
            if (uchar(raw[i]) == 0xEF && uchar(raw[i + 1]) == 0xBF && uchar(raw[i + 2]) >= 0xBE)
                throw HandOn{};
    }
    // Three paths by cost: plain ASCII is copied straight in, plain UTF-8 is decoded once, and
    // only text with '&' builds a resolved byte copy.
    if (plain && ascii) {
        assignAscii(out, raw);
        return;
    }
    if (plain) {
        out = QString::fromUtf8(raw);
        return;
    }
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            bytes += raw[i];
            continue;
        }
        // An entity must close within 12 bytes of its '&': "&amp" with no ';', or a longer name,
        // hands on.
        const qsizetype end = raw.indexOf(';', i);
        if (end < 0 || end - i > 12)
            throw HandOn{};
        const QByteArrayView entity = raw.sliced(i + 1, end - i - 1);
        if (entity == "amp")
            bytes += '&';
        else if (entity == "lt")
            bytes += '<';
        else if (entity == "gt")
            bytes += '>';
        else if (entity == "quot")
            bytes += '"';
        else if (entity == "apos")
            bytes += '\'';
        else if (entity.size() >= 2 && entity[0] == '#') {
            // Only a lowercase x marks hex, so "&#X41;" has 'X' among its digits and hands on.
            const bool hex = entity[1] == 'x';
            const QByteArrayView digits = entity.sliced(hex ? 2 : 1);
            if (digits.isEmpty())
                throw HandOn{};
            uint value = 0;
            for (const char d : digits) {
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    throw HandOn{};
                value = value * (hex ? 16 : 10) + uint(v);
                // Checked at each digit, so value stops before it could overflow: "&#x110000;"
                // hands on at its last digit, and "&#x41;" gives 0x41, an 'A'.
                if (value > 0x10FFFF)
                    throw HandOn{};
            }
            if (!isXmlChar(value))
                throw HandOn{};
            appendUtf8(bytes, value);
        } else {
            throw HandOn{};
        }
        // i lands on the ';', and the loop's ++i moves past it.
        i = end;
    }
    out = QString::fromUtf8(bytes);
}

SheetXml::Event SheetXml::next()
{
    // A self-closing tag returned Start on the last call; its End comes now and pops the name,
    // while m_name still holds that element's name.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.pop_back();
        if (m_open.empty())
            m_rootEnded = true;
        return Event::End;
    }
    for (;;) {
        // Reaching the end of input is accepted only once the root has closed, so a truncated part
        // hands on.
        if (m_at == m_buffer.size() && !fill()) {
            if (!m_rootEnded)
                throw HandOn{};
            return Event::Finished;
        }
        const char *data = m_buffer.constData();
        if (data[m_at] != '<') {
            const char *stop;
            // memchr looks for the next '<' and refills while none is buffered. fill may move the
            // bytes, so data is re-fetched after each refill; at the end of input the text runs to
            // the buffer's end.
            while (!(stop = static_cast<const char *>(std::memchr(data + m_at, '<', size_t(m_buffer.size() - m_at))))) {
                if (!fill()) {
                    stop = m_buffer.constData() + m_buffer.size();
                    break;
                }
                data = m_buffer.constData();
            }
            data = m_buffer.constData();
            const QByteArrayView raw(data + m_at, stop - (data + m_at));
            // m_begun records that a token came first, so a later declaration is refused.
            m_begun = true;
            m_at = stop - data;
            // A stretch longer than the bound is the XML reader's to refuse.
            if (raw.size() > m_limits.markupBytes)
                throw HandOn{};
            // Outside the root only blanks are allowed, and they produce no event.
            if (m_open.empty()) {
                for (const char c : raw)
                    if (!isBlank(c))
                        throw HandOn{};
                continue;
            }
            // The decoded text stays in m_text until the next Text event.
            decode(raw, m_text);
            return Event::Text;
        }

        // A tag: up to its '>', outside its attributes' quotes.
        qsizetype end = m_at + 1;
        // quote holds the quote character that opened the current attribute value, so a '>' inside
        // "a>b" does not end the tag.
        char quote = 0;
        for (;;) {
            if (end == m_buffer.size()) {
                // from keeps the scan position relative to m_at, since fill() moves m_at to 0.
                const qsizetype from = end - m_at;
                if (!fill())
                    throw HandOn{};
                end = m_at + from;
                continue;
            }
            const char c = m_buffer.at(end);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            ++end;
        }
        const QByteArrayView tag(m_buffer.constData() + m_at, end + 1 - m_at);
        const bool first = !m_begun;
        m_begun = true;
        m_at = end + 1;
        // "<a>" is the shortest tag possible, and a tag longer than the bound hands on.
        if (tag.size() < 3 || tag.size() > m_limits.markupBytes)
            throw HandOn{};

        if (tag[1] == '?') {
            // A declaration passes only as the very first token and only in one of the known
            // spellings.
            if (first && isPlainDeclaration(tag))
                continue;
            throw HandOn{};
        }
        // Comments, CDATA and DOCTYPE all hand on.
        if (tag[1] == '!')
            throw HandOn{};
        if (tag[1] == '/') {
            qsizetype i = 2;
            // An end tag is its name plus optional trailing blanks.
            while (i < tag.size() - 1 && isNameByte(tag[i]))
                ++i;
            const QByteArrayView name = tag.sliced(2, i - 2);
            for (; i < tag.size() - 1; ++i)
                if (!isBlank(tag[i]))
                    throw HandOn{};
            // The end tag must name the innermost open element, so a mismatched or stray end tag
            // hands on.
            if (m_open.empty() || QByteArrayView(m_open.back()) != name)
                throw HandOn{};
            m_name = m_open.back();
            m_open.pop_back();
            if (m_open.empty())
                m_rootEnded = true;
            return Event::End;
        }

        // After the root has closed, or once a root has been seen, a start tag at the top level
        // hands on.
        if (m_rootEnded || (m_open.empty() && m_rootSeen))
            throw HandOn{};
        qsizetype i = 1;
        while (i < tag.size() - 1 && isNameByte(tag[i]))
            ++i;
        const QByteArrayView name = tag.sliced(1, i - 1);
        checkName(name, false);
        // The attribute slots are reused: m_attributeCount restarts at zero and counts only this
        // tag's attributes, so attribute() sees nothing from earlier tags.
        m_attributeCount = 0;
        const bool root = m_open.empty();
        bool empty = false;
        for (;;) {
            const qsizetype blanks = i;
            while (i < tag.size() - 1 && isBlank(tag[i]))
                ++i;
            // '/' is accepted only right before '>', and it makes the element empty.
            if (tag[i] == '/') {
                if (i != tag.size() - 2)
                    throw HandOn{};
                empty = true;
                break;
            }
            if (i == tag.size() - 1)
                break;
            // i == blanks means no blank came after the name or the previous value, so "<c
            // r=\"A1\"t=\"s\">" hands on.
            if (i == blanks)
                throw HandOn{}; // attributes apart without a blank
            const qsizetype nameFrom = i;
            while (i < tag.size() - 1 && isNameByte(tag[i]))
                ++i;
            const QByteArrayView attributeName = tag.sliced(nameFrom, i - nameFrom);
            checkName(attributeName, true);
            while (i < tag.size() - 1 && isBlank(tag[i]))
                ++i;
            if (tag[i] != '=')
                throw HandOn{};
            ++i;
            while (i < tag.size() - 1 && isBlank(tag[i]))
                ++i;
            const char q = tag[i];
            if (q != '"' && q != '\'')
                throw HandOn{};
            const qsizetype valueFrom = ++i;
            while (i < tag.size() - 1 && tag[i] != q)
                ++i;
            if (i == tag.size() - 1)
                throw HandOn{};
            const QByteArrayView raw = tag.sliced(valueFrom, i - valueFrom);
            ++i;
            // The XML reader makes blanks of line feeds and tabs in a value.
            for (const char c : raw)
                if (c == '<' || c == '\t' || c == '\n')
                    throw HandOn{};
            // A repeated attribute name in one tag hands on.
            for (qsizetype a = 0; a < m_attributeCount; ++a)
                if (QByteArrayView(m_attributes[std::size_t(a)].name) == attributeName)
                    throw HandOn{};
            // m_attributes only grows; slots past m_attributeCount keep their old strings for
            // reuse.
            if (std::size_t(m_attributeCount) == m_attributes.size())
                m_attributes.emplace_back();
            Attribute &attribute = m_attributes[std::size_t(m_attributeCount++)];
            attribute.name.assign(attributeName.data(), std::size_t(attributeName.size()));
            decode(raw, attribute.value);
            // Namespace declarations are allowed only on the root. A prefix other than xml or
            // xmlns, with a non-empty value, is remembered in m_prefixes for checking prefixed
            // attributes.
            if (attributeName == "xmlns" || attributeName.startsWith("xmlns:")) {
                if (!root)
                    throw HandOn{};
                if (attributeName != "xmlns") {
                    const std::string prefix(attributeName.data() + 6, std::size_t(attributeName.size() - 6));
                    if (prefix == "xml" || prefix == "xmlns" || attribute.value.isEmpty())
                        throw HandOn{};
                    m_prefixes.push_back(prefix);
                }
            }
        }
        // A prefix no declaration at the root names.
        for (qsizetype a = 0; a < m_attributeCount; ++a) {
            // Every prefixed attribute other than a declaration must use a prefix declared at the
            // root.
            const std::string &attributeName = m_attributes[std::size_t(a)].name;
            const std::size_t colon = attributeName.find(':');
            if (colon == std::string::npos || attributeName.compare(0, colon, "xmlns") == 0)
                continue;
            bool declared = false;
            for (const std::string &prefix : m_prefixes)
                declared = declared || attributeName.compare(0, colon, prefix) == 0;
            if (!declared)
                throw HandOn{};
            // Two prefixes may name one namespace: the XML reader judges
            // whether two attributes of one local name are one.
            for (qsizetype b = 0; b < a; ++b) {
                const std::string &other = m_attributes[std::size_t(b)].name;
                const std::size_t otherColon = other.find(':');
                // Attributes compare by everything from their colon on, so "r:id" and "x:id" in
                // one tag hand on.
                if (otherColon != std::string::npos
                    && other.compare(otherColon, std::string::npos, attributeName, colon, std::string::npos) == 0)
                    throw HandOn{};
            }
        }
        m_rootSeen = true;
        m_name.assign(name.data(), std::size_t(name.size()));
        m_open.push_back(m_name);
        // The depth counts the element just pushed, so a limit of N allows N nested elements.
        if (qsizetype(m_open.size()) > m_limits.depth)
            throw HandOn{};
        // An empty element returns Start now and leaves its End to the next call.
        m_pendingEnd = empty;
        return Event::Start;
    }
}

void SheetXml::assignView(QString &out, QStringView view)
{
    // Copies into out's existing storage, in the same way as assignAscii.
    out.resize(view.size());
    std::copy(view.begin(), view.end(), out.begin());
}

QStringView SheetXml::attribute(const char *name) const
{
    // A linear search over this tag's attributes, where a missing one gives an empty view. The
    // view points into the slot's string, so it lasts only until the next start tag reuses that
    // slot.
    for (qsizetype a = 0; a < m_attributeCount; ++a)
        if (m_attributes[std::size_t(a)].name == name)
            return m_attributes[std::size_t(a)].value;
    return {};
}

void SheetXml::skipElement()
{
    // Called just after a Start, so depth counts that element. Reading until the stack is shorter
    // consumes everything inside and its End; for an empty element, the pending End comes at once.
    const std::size_t depth = m_open.size();
    while (m_open.size() >= depth)
        next();
}

void SheetXml::readText(QString &text)
{
    for (;;) {
        switch (next()) {
        case Event::Text:
            // Written as a subtraction, so the sizes are compared without adding them; all pieces
            // together may hold at most cellChars characters.
            if (m_text.size() > m_limits.cellChars - text.size())
                throw HandOn{};
            text += m_text;
            break;
        case Event::End:
            return;
        // A child element inside the text hands on.
        default:
            throw HandOn{};
        }
    }
}

void SheetXml::start()
{
    // The first Start is the root, and a root that is itself sheetData hands on.
    if (next() != Event::Start || m_name == "sheetData")
        throw HandOn{};
    for (;;) {
        const Event event = next();
        if (event == Event::Text)
            continue;
        if (event != Event::Start)
            throw HandOn{};
        // Only a sheetData that is a direct child of the root stops the search, and every other
        // child is skipped whole. If the root ends first, that End hands on.
        if (m_name == "sheetData" && m_open.size() == 2)
            return;
        skipElement();
    }
}

bool SheetXml::nextRow(Row &row)
{
    for (;;) {
        const Event event = next();
        if (event == Event::Text)
            continue;
        if (event == Event::End) {
            // Of the data: the rest is read to the part's end, where the
            // archive checks it.
            while (next() != Event::Finished) {
            }
            return false;
        }
        // Only row elements may sit in sheetData.
        if (event != Event::Start || m_name != "row")
            throw HandOn{};
        row.number = attribute("r").toString();
        // row.count restarts at zero. Cells past it keep strings from earlier rows, so callers
        // read only the first row.count.
        row.count = 0;
        for (;;) {
            const Event inRow = next();
            if (inRow == Event::Text)
                continue;
            if (inRow == Event::End)
                return true;
            if (inRow != Event::Start || m_name != "c")
                throw HandOn{};
            // cells grows only when a row has more cells than any row before it.
            if (std::size_t(row.count) == row.cells.size())
                row.cells.emplace_back();
            Cell &cell = row.cells[std::size_t(row.count++)];
            assignView(cell.reference, attribute("r"));
            assignView(cell.type, attribute("t"));
            assignView(cell.style, attribute("s"));
            cell.stored.clear();
            cell.inlineText.clear();
            cell.hasValue = false;
            bool inlineSeen = false;
            for (;;) {
                const Event inCell = next();
                if (inCell == Event::Text)
                    continue;
                if (inCell == Event::End)
                    break;
                if (inCell != Event::Start)
                    throw HandOn{};
                if (m_name == "v") {
                    // hasValue marks a v child even when its text is empty; the text of several v
                    // children is appended into stored.
                    cell.hasValue = true;
                    readText(cell.stored);
                } else if (m_name == "is" && !inlineSeen) {
                    // A cell's inline string is read once; a second is hands on through the branch
                    // below.
                    inlineSeen = true;
                    cell.hasValue = true;
                    for (;;) {
                        const Event inString = next();
                        if (inString == Event::Text)
                            continue;
                        if (inString == Event::End)
                            break;
                        // Only t children build the inline text, so rich-text runs hand on.
                        if (inString != Event::Start || m_name != "t")
                            throw HandOn{};
                        readText(cell.inlineText);
                    }
                } else {
                    throw HandOn{}; // a formula, or what a sheet of mgi's never holds
                }
            }
        }
    }
}
