#pragma once

#include <QByteArray>
#include <QList>

// Zip archives made in memory, for tests and fuzz targets that need a
// workbook the spreadsheets would not write: each member stored or deflated.
struct ZipEntry
{
    QByteArray name;
    QByteArray bytes;
    bool deflated = true;
};

QByteArray zipOf(const QList<ZipEntry> &members);

// The smallest workbook of one sheet ("Table", xl/worksheets/sheet1.xml)
// around the sheetData given (its rows), with the shared strings given (the
// <si> elements), or none.
QByteArray workbookOf(const QByteArray &rows, const QByteArray &sharedStrings = {});

// The members of that workbook, for a test that changes one.
QList<ZipEntry> workbookMembers(const QByteArray &rows, const QByteArray &sharedStrings = {});
