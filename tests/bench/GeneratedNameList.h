#pragma once

#include <QByteArray>

// The fixed part of the name list: lines 0 to 318, found by line number.
inline constexpr int fixedNameListLines = 319;

// A name list of lineCount lines laid out like the default one: its fixed
// lines first, taken from the default list, then the "%" marker, the magic
// stuff entries, the "#" marker, the affix entries and the "$" marker as the
// last line. The two sections share the remaining lines evenly, so they hold
// the bulk of a long list, which is where a real list grows. Their codes run
// through 00 to FF again and again: each code has many lines, and a Load
// matches every one of them before it settles on the last.
QByteArray generatedNameList(const QByteArray &defaultList, int lineCount);
