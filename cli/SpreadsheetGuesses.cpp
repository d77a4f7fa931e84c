#include "cli/SpreadsheetGuesses.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Booleans and error values, as the spreadsheets of the languages modders
// most often set them to show them.
bool isSpreadsheetWord(QStringView text)
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word :
             {"true",  "false",   "wahr",   "falsch",   "vrai",    "faux",   "verdadero",    "verdadeiro", "falso",
              "vero",  "waar",    "onwaar", "sant",     "sann",    "falsk",  "usann",        "prawda",     "fałsz",
              "igaz",  "hamis",   "pravda", "nepravda", "истина",  "ложь",   "#n/a",         "#name?",     "#value!",
              "#ref!", "#div/0!", "#num!",  "#null!",   "#spill!", "#calc!", "#getting_data"})
            set.insert(QString::fromUtf8(word));
        return set;
    }();
    static const QRegularExpression errorCode(QStringLiteral("^err:\\d+$"));
    const QString folded = text.toString().toLower();
    return words.contains(folded) || errorCode.match(folded).hasMatch();
}

// Months as dates are written in the same languages, whole and cut short.
bool isMonth(QStringView piece)
{
    static const QSet<QString> months = [] {
        QSet<QString> set;
        for (const char *month :
             {"january",   "february",   "march",     "april",    "may",       "june",      "july",    "august",
              "september", "october",    "november",  "december", "jan",       "feb",       "mar",     "apr",
              "jun",       "jul",        "aug",       "sep",      "sept",      "oct",       "nov",     "dec",
              "januar",    "jänner",     "februar",   "märz",     "maerz",     "mär",       "mai",     "juni",
              "juli",      "oktober",    "okt",       "dezember", "dez",       "janvier",   "janv",    "février",
              "févr",      "fevrier",    "mars",      "avril",    "avr",       "juin",      "juillet", "juil",
              "août",      "aout",       "septembre", "octobre",  "novembre",  "décembre",  "déc",     "enero",
              "ene",       "febrero",    "marzo",     "abril",    "mayo",      "junio",     "julio",   "agosto",
              "ago",       "septiembre", "setiembre", "octubre",  "noviembre", "diciembre", "dic"})
            set.insert(QString::fromUtf8(month));
        return set;
    }();
    return months.contains(piece.toString().toLower());
}

// What numbers, dates and times are made of between their separators:
// digits, digits with the e of an exponent (1e and 5 of 1e-5), digits with
// am or pm, am and pm alone.
bool isPartOfANumber(QStringView piece)
{
    static const QRegularExpression part(QStringLiteral("^(\\d+([eE]\\d*)?|\\d*([aApP][mM]))$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return part.match(piece).hasMatch();
}

bool separatesParts(QChar c)
{
    return c.isSpace() || c.category() == QChar::Symbol_Currency || QStringView(u"-+/.,:'\u2019()%\u2030").contains(c);
}

// Whether the text is made of nothing but numbers, signs, currencies,
// percentages, the parts of dates and times and their separators, with a
// digit among them: what a spreadsheet, in some locale, reads as a value.
bool readsAsAValue(QStringView text)
{
    bool digit = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !separatesParts(text[i]))
            continue;
        const QStringView piece = text.sliced(start, i - start);
        if (!piece.isEmpty()) {
            if (!isPartOfANumber(piece) && !isMonth(piece))
                return false;
            digit = digit || piece.front().isDigit();
        }
        start = i + 1;
    }
    return digit;
}

} // namespace

bool spreadsheetMayReadOtherwise(QStringView text)
{
    if (text.isEmpty())
        return false;
    if (text.front().isSpace() || text.back().isSpace() || wantsGuard(text))
        return true;
    if (isSpreadsheetWord(text))
        return true;
    // An integer as spreadsheets write one comes back as it went.
    static const QRegularExpression plainInteger(QStringLiteral("^(0|[1-9][0-9]{0,14})$"));
    if (plainInteger.match(text).hasMatch())
        return false;
    return readsAsAValue(text);
}

bool spreadsheetWroteANumber(QStringView cell)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    return number.match(cell.trimmed()).hasMatch();
}

bool wantsGuard(QStringView text)
{
    return !text.isEmpty() && QStringView(u"=+-@'\t\r").contains(text.front());
}

QString guardedCell(const QString &text)
{
    return wantsGuard(text) ? u'\'' + text : text;
}

QString unguardedCell(const QString &cell)
{
    return cell.startsWith(u'\'') ? cell.sliced(1) : cell;
}
