#pragma once

#include <QString>
#include <QStringView>

// What a spreadsheet makes of the cells of a CSV or TSV file it opens. Such a
// file has no types, so a spreadsheet guesses one for every cell, by its own
// locale's rules, and saves what it guessed: 007 comes back 7, 3/4 as a
// date, =1+1 as 2. A workbook's text cells are not guessed at.

// Whether a spreadsheet may read the text, opened as a cell of a CSV, as
// anything but that same text: a number written other than as it writes
// numbers (leading zeros, more digits than it keeps, a sign, a decimal point
// or comma, an exponent, a percentage, a currency, parentheses), a date, a
// time, a boolean, an error value, a formula, the apostrophe that marks a
// text, or blanks at either end. What only looks close to one of them counts
// too: a name refused for it can still be stored as given, a name rewritten
// cannot be told from a name typed.
bool spreadsheetMayReadOtherwise(QStringView text);

// Whether a cell meant to hold a record's 800 hexadecimal digits holds a
// number as spreadsheets write one instead ("0", "7.78E+799", digits cut
// short): what the digits of a record whose every digit is decimal become.
bool spreadsheetWroteANumber(QStringView cell);

// A name or a file name as the CSV and TSV tables hold it: one more ' before
// a text that begins with =, +, - or @ (which a spreadsheet runs as a
// formula), with a tab or CR (which some pass over to find one) or with '
// (which some take for the mark of a text and drop), so that every
// spreadsheet shows the text and none runs it.
QString guardedCell(const QString &text);
bool wantsGuard(QStringView text);

// A cell of a CSV or TSV table with one leading ' taken off, as
// guardedCell() put it there.
QString unguardedCell(const QString &cell);
