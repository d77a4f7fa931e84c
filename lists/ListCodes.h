#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The code at the start of an entry line: two hexadecimal digits, "0" to "9"
// and upper-case "A" to "F", high digit first.

// 0 gives "00", 10 "0A", 255 "FF". A value outside 0 to 255 gives its low
// digit alone, which no entry line can match.
QString CodeToHex(qint32 value);

// The code of the first two characters of the text. A text that does not
// begin with two code digits (too short, a blank, a lower-case letter) has no
// code: the field it would be stored into keeps its value.
std::optional<qint32> HexToCode(QStringView text);
