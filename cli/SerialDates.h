#pragma once

#include <QString>
#include <QStringView>

// Spreadsheets store a date, a time or a duration as a number, the days
// since their epoch, and only the cell's number format shows it as one. A
// table's number cells hold numbers: such a cell is refused, naming what it
// shows, since its number is no value anyone typed.

enum class SerialShown { Number, Date, Time, DateAndTime, Duration };

// What a number format of a workbook's own shows a number as, by its code
// ("yyyy-mm-dd", "[h]:mm", "#,##0 [$€-407]"): a date by its year, month or
// day, a time by its hours, minutes, seconds or AM/PM, a duration by hours,
// minutes or seconds in brackets; texts in quotes, escaped characters and
// other brackets (colours, conditions, currencies) are no part of it.
SerialShown shownByFormat(QStringView code);

// The same for the formats every spreadsheet numbers alike (14 is a date,
// 46 a duration), which a workbook names without their code.
SerialShown shownByBuiltInFormat(int id);

// The number as the format shows it, in the form every locale reads:
// "2026-01-02", "12:30:00", "2026-01-02 12:30:00", a duration in hours
// "36:00:00". Days count from 1900 (with the year's 29 February that never
// was, as every spreadsheet counts it) or from 1904 in a workbook that
// says so.
QString serialText(double serial, SerialShown shown, bool from1904);

// An ISO 8601 date or date and time as a workbook stores one
// ("2026-01-02T12:30:00"), in the form above; midnight is no part of it.
QString isoDateText(QStringView stored);

// An ISO 8601 duration as an .ods stores a time ("PT36H00M00S"), in the
// form above, and whether it is a time of day or a duration.
QString isoDurationText(QStringView stored, SerialShown &shown);

// The refusal of a cell that shows one: "a date (2026-01-02), not a number:
// type the number".
QString serialRefusal(SerialShown shown, const QString &text);

// Whether the sheet is the one named "Table", which a table's reader reads
// wherever it stands.
bool isTableSheet(QStringView name);
