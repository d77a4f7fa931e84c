/*
 * Turns spreadsheet serial numbers and stored ISO texts into the plain texts a refusal names, and
 * tells from a number format what a number shows. shownByFormat and shownByBuiltInFormat pick a
 * SerialShown. serialText renders a serial under it, counting days through dateOf and times
 * through clockText. isoDateText and isoDurationText handle workbooks that store texts instead of
 * serials, and serialRefusal wraps any of these texts into the message; no state is shared between
 * calls.
 */
#include "cli/SerialDates.h"

#include "cli/Escaping.h"

#include <QDate>

#include <cmath>
#include <vector>

namespace {

// Hours are not taken modulo a day, so a duration keeps its full count: 3725 gives "01:02:05" and
// 129600 gives "36:00:00"; each field has at least two digits, padded with zeros.
QString clockText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

// The date of a serial day, or an invalid one.
QDate dateOf(qint64 day, bool from1904)
{
    // Day 0 of the 1904 count is 1 January 1904, so day 1 is the 2nd.
    if (from1904)
        return QDate(1904, 1, 1).addDays(day);
    // Day 60 is 29 February 1900, which spreadsheets count as Lotus did.
    if (day == 60)
        return QDate(1900, 2, 28); // shown as the 29th below
    // Days before 60 count from 31 December 1899, so day 1 is 1 January 1900 and day 59 is 28
    // February. From day 61 the base moves one day back to the 30th, absorbing the leap day that
    // never was, so day 61 is 1 March 1900.
    return QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
}

} // namespace

// Two passes. The first walks the code and skips quoted text, the character after \, _ or *, and
// bracketed parts, which mark a duration only when they hold one repeated h, m or s. It keeps each
// run of y, d, h, m or s once per ;-separated section, and the second pass classifies those runs.
// For "yyyy-mm-dd" the runs are y, m, d, and m is the month; for "h:mm:ss" the m follows h and is
// minutes.
SerialShown shownByFormat(QStringView code)
{
    // The letters that matter, each run of one letter once, sections apart.
    struct Part
    {
        QChar letter;
        // The section index keeps a run from pairing across a semicolon: in "h;mm" the m has no
        // hours in its own section, so it counts as the month.
        int section;
    };
    std::vector<Part> parts;
    bool elapsed = false, time = false;
    int section = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            // An unclosed quote ends the scan, because i jumps to the end of the code.
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            // Without a closing bracket, the rest of the code is taken as the inside.
            const QStringView inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            bool allOne = !inside.isEmpty();
            for (const QChar d : inside)
                allOne = allOne && d.toLower() == inside[0].toLower();
            const QChar first = inside.isEmpty() ? QChar() : inside[0].toLower();
            if (allOne && (first == u'h' || first == u'm' || first == u's'))
                elapsed = true;
            i = end < 0 ? code.size() : end;
        } else if (c == u';') {
            ++section;
        } else if (code.mid(i).startsWith(u"AM/PM", Qt::CaseInsensitive)) {
            // AM/PM is matched before the single letters, so its M is neither minutes nor month; i
            // then skips its other four characters.
            time = true;
            i += 4;
        } else if (code.mid(i).startsWith(u"A/P", Qt::CaseInsensitive)) {
            time = true;
            i += 2;
        } else {
            const QChar letter = c.toLower();
            // Consecutive repeats in one section collapse: "yyyy" adds a single y, so the
            // neighbours of an m are the letters on either side of it.
            if (letter == u'y' || letter == u'd' || letter == u'h' || letter == u'm' || letter == u's')
                if (parts.empty() || parts.back().letter != letter || parts.back().section != section)
                    parts.push_back({letter, section});
        }
    }
    bool date = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QChar letter = parts[i].letter;
        if (letter == u'y' || letter == u'd') {
            date = true;
        } else if (letter == u'h' || letter == u's') {
            time = true;
        } else {
            // m is the minutes after hours or before seconds, else the month.
            const bool afterHours = i > 0 && parts[i - 1].letter == u'h' && parts[i - 1].section == parts[i].section;
            const bool beforeSeconds =
                i + 1 < parts.size() && parts[i + 1].letter == u's' && parts[i + 1].section == parts[i].section;
            (afterHours || beforeSeconds ? time : date) = true;
        }
    }
    // Elapsed brackets win over everything else, so "[h]:mm" reads as a duration even though its
    // lone m would otherwise count as a month.
    if (elapsed)
        return SerialShown::Duration;
    if (date && time)
        return SerialShown::DateAndTime;
    if (date)
        return SerialShown::Date;
    // Number when no letter or AM/PM appeared, as with "#,##0 [$€-407]", whose bracket holds no h,
    // m or s.
    return time ? SerialShown::Time : SerialShown::Number;
}

SerialShown shownByBuiltInFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return SerialShown::Date;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47)
        return SerialShown::Time;
    if (id == 22)
        return SerialShown::DateAndTime;
    if (id == 46)
        return SerialShown::Duration;
    // Any id outside the ranges above shows a plain number.
    return SerialShown::Number;
}

// The day is the floor of the serial and the fraction becomes rounded seconds: 45658.5 gives day
// 45658 and 43200 seconds, shown as "12:00:00". Durations skip dates altogether: 1.5 gives 129600
// seconds ("36:00:00"), and -0.25 gives "-06:00:00".
QString serialText(double serial, SerialShown shown, bool from1904)
{
    // Past year 9999, or before the epoch, no spreadsheet shows a date.
    if (!std::isfinite(serial) || std::fabs(serial) > 2958466.0)
        return QString::number(serial);
    if (shown == SerialShown::Duration) {
        const qint64 seconds = std::llround(std::fabs(serial) * 86400);
        return (serial < 0 ? QStringLiteral("-") : QString()) + clockText(seconds);
    }
    qint64 day = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(day)) * 86400);
    // Rounding can reach a full day: a fraction of 0.999999999 rounds to 86400 seconds. That is
    // carried into the next day as 00:00:00 rather than shown as 24:00:00.
    if (seconds == 86400) {
        ++day;
        seconds = 0;
    }
    const QDate date = dateOf(day, from1904);
    // Where QDate cannot form the date, the number itself is shown instead.
    QString dateText = date.isValid() ? date.toString(Qt::ISODate) : QString::number(serial);
    // QDate has no 29 February 1900, so dateOf gave the 28th for day 60 and the text is set here.
    if (!from1904 && day == 60)
        dateText = QStringLiteral("1900-02-29");
    // A time alone drops the day: 45658.5 shows only "12:00:00".
    if (shown == SerialShown::Time)
        return clockText(seconds);
    if (shown == SerialShown::Date)
        return dateText;
    return dateText + u' ' + clockText(seconds);
}

QString isoDateText(QStringView stored)
{
    // The text is cut to 40 characters before withoutControls cleans it.
    QString text = withoutControls(stored.left(40).toString());
    // Each suffix is tried in turn: "2026-01-02T00:00:00Z" loses its whole time and becomes
    // "2026-01-02". "2026-01-02T12:30:00" keeps its time and becomes "2026-01-02 12:30:00" once T
    // is replaced.
    for (const QStringView midnight : {QStringView(u"T00:00:00Z"), QStringView(u"T00:00:00"), QStringView(u"T00:00")})
        if (text.endsWith(midnight))
            text.chop(midnight.size());
    return text.replace(u'T', u' ');
}

QString isoDurationText(QStringView stored, SerialShown &shown)
{
    // Digits accumulate into number, and a unit letter adds it in seconds and then resets it. H, M
    // and S count only after T, so the months of "P1M" add nothing. "PT36H00M00S" gives 129600
    // seconds, shown "36:00:00" as a Duration; "PT12H30M" gives 45000 seconds, "12:30:00" as a
    // Time.
    shown = SerialShown::Time;
    // PnDTnHnMn.nS: the days and the fractions of a second are rare.
    double seconds = 0;
    double number = 0, scale = 0;
    bool inTime = false, any = false;
    const bool negative = stored.startsWith(u'-');
    for (const QChar c : stored.mid(negative ? 1 : 0)) {
        if (c.isDigit()) {
            // After a decimal point each digit adds at a tenth of the previous digit's weight:
            // "1.5" is 1 and then 5 × 0.1.
            number = scale > 0 ? number + (c.unicode() - u'0') * (scale /= 10) : number * 10 + (c.unicode() - u'0');
            any = true;
        } else if (c == u'.' || c == u',') {
            scale = 1;
        } else {
            const QChar unit = c.toUpper();
            if (unit == u'T')
                inTime = true;
            else if (unit == u'D')
                seconds += number * 86400;
            else if (unit == u'H' && inTime)
                seconds += number * 3600;
            else if (unit == u'M' && inTime)
                seconds += number * 60;
            else if (unit == u'S' && inTime)
                seconds += number;
            number = 0;
            scale = 0;
        }
    }
    // Text with no digits, or a sum out of range, comes back as stored (cut and cleaned), while
    // shown stays Time.
    if (!any || !std::isfinite(seconds) || seconds > 1e12)
        return withoutControls(stored.left(40).toString());
    // Negative, or a day or longer, is a Duration; anything else is a time of day.
    if (negative || seconds >= 86400)
        shown = SerialShown::Duration;
    return (negative ? QStringLiteral("-") : QString()) + clockText(std::llround(seconds));
}

QString serialRefusal(SerialShown shown, const QString &text)
{
    QString what;
    switch (shown) {
    // Number shares the wording of Date.
    case SerialShown::Number:
    case SerialShown::Date:
        what = QStringLiteral("a date");
        break;
    case SerialShown::Time:
        what = QStringLiteral("a time");
        break;
    case SerialShown::DateAndTime:
        what = QStringLiteral("a date and time");
        break;
    case SerialShown::Duration:
        what = QStringLiteral("a duration");
        break;
    }
    return QStringLiteral("%1 (%2), not a number: type the number").arg(what, text);
}

bool isTableSheet(QStringView name)
{
    // Case is ignored, so "TABLE" and "table" both match.
    return name.compare(u"Table", Qt::CaseInsensitive) == 0;
}
