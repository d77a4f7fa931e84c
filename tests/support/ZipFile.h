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
    // A member far larger than memory: `bytes`, then `filler` so many times,
    // then `tail`, deflated as it is made and never held whole.
    QByteArray filler = {};
    qint64 fillerTimes = 0;
    QByteArray tail = {};
};

QByteArray zipOf(const QList<ZipEntry> &members);

// The smallest workbook of one sheet ("Table", xl/worksheets/sheet1.xml)
// around the sheetData given (its rows), with the shared strings given (the
// <si> elements), or none.
QByteArray workbookOf(const QByteArray &rows, const QByteArray &sharedStrings = {});

// The members of that workbook, for a test that changes one.
QList<ZipEntry> workbookMembers(const QByteArray &rows, const QByteArray &sharedStrings = {});

// The smallest OpenDocument spreadsheet (.ods) around the tables given
// (<table:table> elements, the prefixes table:, office:, text: and calcext:
// declared), its mimetype first and stored, as the format wants it.
QByteArray odsOf(const QByteArray &tables);

// A <table:table> of that name around the rows given.
QByteArray odsTable(const QByteArray &rows, const QByteArray &name = "Table");
