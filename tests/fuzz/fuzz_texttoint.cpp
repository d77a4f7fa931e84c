// Every text either converts to the same value as a reference written another
// way (a pattern for the form, then the value from the digits as a whole), or
// both refuse it and the error quotes the whole text.

#include "base/EditorError.h"
#include "record/TextToInt.h"
#include "tests/fuzz/FuzzInput.h"

#include <QRegularExpression>

#include <optional>

namespace {

QStringView withoutLeadingZeros(QStringView digits)
{
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    return digits;
}

std::optional<qint32> referenceValue(const QString &text)
{
    // Blanks are spaces only; digits are ASCII only; nothing may follow.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral(" *(?:\\$([0-9A-Fa-f]+)|([+-]?)([0-9]+))")));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    if (match.capturedLength(1) > 0) {
        const QStringView hex = withoutLeadingZeros(match.capturedView(1));
        if (hex.size() > 8)
            return std::nullopt;
        return qint32(hex.toUInt(nullptr, 16));
    }

    const QStringView digits = withoutLeadingZeros(match.capturedView(3));
    if (digits.size() > 10)
        return std::nullopt;
    const bool negative = match.capturedView(2) == u"-";
    const qint64 magnitude = digits.toLongLong();
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString text = input.text();
    const std::optional<qint32> expected = referenceValue(text);
    try {
        const qint32 value = TextToInt(text);
        if (!expected)
            fuzzFailure("accepted a text the reference refuses", text);
        if (value != *expected)
            fuzzFailure("a different value than the reference", text);
    } catch (const EditorError &error) {
        if (expected)
            fuzzFailure("refused a text the reference accepts", text);
        if (error.message() != QStringLiteral("'%1' is not a valid integer value").arg(text))
            fuzzFailure("the refusal does not quote the text", error.message());
    }
    return 0;
}
