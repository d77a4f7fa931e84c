#include "cli/Output.h"

#include "base/EditorError.h"
#include "cli/CharacterForms.h"
#include "io/FileErrors.h"
#include "io/WholeFile.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstdio>

namespace {

// The error of the first write to the standard output that failed, or 0.
// The stream buffers: a write fails when the buffer is passed on, which may
// be in a later call or in a flush before an error line.
int outputError = 0;

void noteOutputError()
{
    if (outputError == 0)
        outputError = errno != 0 ? errno : EIO;
}

void writeOut(const char *bytes, size_t size)
{
    if (outputError != 0)
        throw OutputFailure(outputError);
    errno = 0;
    if (std::fwrite(bytes, 1, size, stdout) != size) {
        noteOutputError();
        throw OutputFailure(outputError);
    }
}

} // namespace

void printOut(const QString &text)
{
    printOut(text.toUtf8());
}

void printOut(const QByteArray &utf8)
{
    writeOut(utf8.constData(), size_t(utf8.size()));
}

int finishOutput(int status)
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        noteOutputError();
    if (outputError == 0)
        return status;
    if (outputError == EPIPE)
        return exitOutputClosed;
    reportError(QStringLiteral("standard output"), fileErrorMessage(outputError));
    return exitTrouble;
}

void reportError(const QString &where, const QString &message)
{
    QString line = QStringLiteral("mgi: ");
    if (!where.isEmpty())
        line += where + QStringLiteral(": ");
    line += message;
    if (!message.endsWith(u'.'))
        line += u'.';
    const QByteArray bytes = (withoutControls(line) + u'\n').toUtf8();
    // What came before the error comes before it on a terminal too.
    errno = 0;
    if (outputError == 0 && std::fflush(stdout) != 0)
        noteOutputError();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

namespace {

constexpr bool isControl(char16_t u)
{
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

// "\x1b", put together by hand: a QString::arg for each was most of the time
// a table of names full of control characters took.
void appendHexEscape(QString &out, char16_t u)
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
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
        plain = i + 1;
    }
    if (plain == 0)
        return text;
    out.append(QStringView(text).sliced(plain));
    return out;
}

namespace {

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
        if (i + 1 < text.size() && text[i + 1] == u'\\') {
            out += u'\\';
            ++i;
            continue;
        }
        // \xHH: exactly two hexadecimal digits.
        const auto digit = [&](qsizetype at) {
            return at < text.size() && QStringLiteral("0123456789abcdefABCDEF").contains(text[at]);
        };
        if (i + 1 >= text.size() || text[i + 1] != u'x' || !digit(i + 2) || !digit(i + 3))
            return std::nullopt;
        out += QChar(char16_t(text.mid(i + 2, 2).toUShort(nullptr, 16)));
        i += 3;
    }
    return out;
}

OutputTarget::OutputTarget(const QString &file)
{
    if (!file.isEmpty() && file != u"-")
        m_file.emplace(file);
}

void OutputTarget::write(QByteArrayView bytes)
{
    if (m_file)
        m_file->write(bytes);
    else
        writeOut(bytes.data(), size_t(bytes.size()));
}

void OutputTarget::commit()
{
    if (m_file)
        m_file->commit();
}

int writeOutput(const QString &file, const QByteArray &bytes)
{
    try {
        OutputTarget target(file);
        target.write(bytes);
        target.commit();
    } catch (const EditorError &error) {
        reportError(file, error.message());
        return exitTrouble;
    }
    return exitSame;
}

QByteArray jsonLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
