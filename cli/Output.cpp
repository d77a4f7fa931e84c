#include "cli/Output.h"

#include <QJsonDocument>

#include <cstdio>

void printOut(const QString &text)
{
    printOut(text.toUtf8());
}

void printOut(const QByteArray &utf8)
{
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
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
    std::fflush(stdout);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

namespace {

bool isControl(char16_t u)
{
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

QString hexEscape(char16_t u)
{
    return QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
}

} // namespace

QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        out += isControl(c.unicode()) ? hexEscape(c.unicode()) : QString(c);
    return out;
}

QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isControl(u))
            out += hexEscape(u);
        else if (u == u'\\' || u == u'"')
            out += u'\\' + QString(c);
        else
            out += c;
    }
    return out + u'"';
}

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isControl(u))
            out += hexEscape(u);
        else if (u == u'\\')
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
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

QByteArray jsonLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
