/*
 * Writes the lines of show --json directly as UTF-8 bytes, matching what QJsonDocument writes in
 * compact form. A table gives each character below U+0100 its JSON bytes, and Qt itself writes any
 * string the table cannot take. membersByKey() lists the coded fields and the other fields each
 * sorted by name, the order a QJsonObject keeps its keys in. appendLine() writes codes, fields and
 * file in that order. A code's object is made once per list and code, then reused.
 */
#include "cli/ShownJson.h"

#include "cli/Appending.h"
#include "cli/CharacterForms.h"
#include "cli/ShownRecord.h"
#include "lists/CodedLists.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr CharacterForms<6> jsonForms = [] {
    constexpr char digits[] = "0123456789abcdef";
    CharacterForms<6> forms{};
    for (char16_t u = 0; u < 256; ++u) {
        // The escapes QJsonDocument writes: its own short ones, then \u00XX.
        constexpr std::pair<char16_t, char> shortEscapes[] = {{u'"', '"'},  {u'\\', '\\'}, {u'\b', 'b'}, {u'\f', 'f'},
                                                              {u'\n', 'n'}, {u'\r', 'r'},  {u'\t', 't'}};
        forms[u] = utf8Form<6>(u);
        if (u < 0x20)
            forms[u] = {{'\\', 'u', '0', '0', digits[u >> 4], digits[u & 0xF]}, 6};
        for (const auto &[character, letter] : shortEscapes)
            if (u == character)
                forms[u] = {{'\\', letter}, 2};
    }
    return forms;
}();

// The whole string as Qt writes it: what it does with a surrogate, paired
// or not, is its own.
void appendAsQtWrites(QByteArray &out, QStringView text)
{
    // The compact form of a one-element array is ["…"]. Slicing off its first and last byte leaves
    // the quoted string: ["a"] gives "a".
    const QByteArray array = QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
    out += QByteArrayView(array).sliced(1, array.size() - 2);
}

// The fields and the codes, each in the order of their keys, with the
// quoted key and its colon ready.
struct Member
{
    const RecordField *field;
    QByteArray key;
};

std::vector<Member> membersByKey(bool codes)
{
    std::vector<Member> members;
    for (const RecordField *field : fieldsInWindowOrder()) {
        if (field->isCoded() != codes)
            continue;
        QByteArray key;
        appendJsonString(key, field->name());
        members.push_back({field, key + ':'});
    }
    std::sort(members.begin(), members.end(),
              [](const Member &a, const Member &b) { return a.field->name() < b.field->name(); });
    return members;
}

} // namespace

void appendJsonString(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out += '"';
    // When appendInForms() does not take the text, the opening quote and whatever followed it are
    // cut away. Qt then writes the whole string, quotes included.
    if (!appendInForms(out, text, jsonForms)) {
        out.truncate(start);
        appendAsQtWrites(out, text);
        return;
    }
    out += '"';
}

ShownJsonWriter::ShownJsonWriter(const Names *names) : m_names(names)
{
}

struct ShownJsonWriter::JsonValueForm
{
    ShownJsonWriter &writer;
    QByteArray &out;

    void number(qint64 value) const { appendDecimal(out, value); }
    void text(const QString &text) const { appendJsonString(out, text); }
    void choice(std::optional<int> choice, std::span<const char *const>) const
    {
        if (choice)
            appendDecimal(out, *choice);
        else
            appendBytes(out, "null");
    }
    void yesNo(bool checked) const
    {
        if (checked)
            appendBytes(out, "true");
        else
            appendBytes(out, "false");
    }
    void code(const CodedList &list, quint8 code, const QString *line) const
    {
        // m_codeValues hands back the stored bytes for this list and code, null until first made.
        // The writer's names never change, so the bytes stay right: code 10 with no line is always
        // {"code":10,"name":null}.
        QByteArray &value = writer.m_codeValues(list, code);
        if (value.isNull()) {
            value = QByteArrayLiteral("{\"code\":");
            appendDecimal(value, code);
            value += ",\"name\":";
            if (line)
                appendJsonString(value, nameOfLine(*line));
            else
                value += "null";
            value += '}';
        }
        appendBytes(out, value);
    }
};

void ShownJsonWriter::appendLine(QByteArray &out, const QString &file, const ItemRecord &record)
{
    // These are built once, on the first line ever written, and shared by every later line and
    // every writer.
    static const std::vector<Member> codes = membersByKey(true);
    static const std::vector<Member> fields = membersByKey(false);
    const auto appendObject = [&](const std::vector<Member> &members) {
        // The first member is preceded by '{' and every later one by ','.
        char separator = '{';
        for (const Member &member : members) {
            out += separator;
            separator = ',';
            appendBytes(out, member.key);
            visitShown(*member.field, record, m_names, JsonValueForm{*this, out});
        }
        out += '}';
    };
    // The top-level keys, too, go in sorted order: codes, fields, file.
    out += "{\"codes\":";
    appendObject(codes);
    out += ",\"fields\":";
    appendObject(fields);
    out += ",\"file\":";
    appendJsonString(out, file);
    out += "}\n";
}
