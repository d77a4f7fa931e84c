#pragma once

#include "lists/LineList.h"

#include <QString>

#include <vector>

// Something in a name list that Load and Save will not take as its writer
// probably meant: a Load that always stops, a line that loads as one code and
// saves as another, a line no record matches, a list left empty.
struct NameListFinding
{
    qint64 line = 0; // counting from 1, as an editor does; 0: the list as a whole
    QString message; // lower-case first, no closing period; lines it names count from 1 too

    friend bool operator==(const NameListFinding &, const NameListFinding &) = default;
};

// The findings in the order of their lines, those about the whole list first.
// The wording is stable, for scripts that look for it.
std::vector<NameListFinding> checkNameList(const LineList &nameList);
