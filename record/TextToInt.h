#pragma once

#include <QString>

// The one way a text becomes an integer: leading blanks, then either decimal
// digits with an optional sign, or "$" and up to 32 bits of hexadecimal taken
// as two's complement. Anything else throws the conversion error
// "'<text>' is not a valid integer value" with the whole text.
qint32 TextToInt(const QString &text);

// The message of that conversion error for the text.
QString notAnIntegerMessage(const QString &text);
