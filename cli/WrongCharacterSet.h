#pragma once

#include "cli/TableRefusals.h"

#include <QString>
#include <QStringView>

#include <optional>

// A CSV or TSV table opened in a spreadsheet as Windows-1252 or Latin-1 (the
// default of many on Windows) and saved again as UTF-8 has every letter
// outside ASCII turned into two or three: "Naïve" comes back "NaÃ¯ve", a file
// "Épée.mgi" as "Ã‰pÃ©e.mgi". Each such text is still valid UTF-8, so
// nothing but its letters tells: the bytes of its characters in that
// character set are UTF-8 again.

// The text that, read as Windows-1252 or Latin-1 (byte for byte, where
// Windows-1252 has no character, or as LibreOffice's private characters for
// those bytes) and saved again as UTF-8, became `text`, or
// none when `text` is no such text: a character no byte stands for, no
// letter past ASCII, or bytes that are no UTF-8. A text misread twice is
// given back as it was before both.
std::optional<QString> textBeforeMisreading(QStringView text);

// A cell refused as misread: "'NaÃ¯ve' stands for 'Naïve': the table was
// opened in another character set: open it as UTF-8", one reason for every
// such cell of a column.
class MisreadCellError : public ReasonedError
{
public:
    MisreadCellError(const QString &cell, const QString &meant);
};
