// The rows of a CSV table as a workbook of one sheet, written as mgi's own
// table writes one: the text columns inline strings, the numbers number
// cells. For bench-mgi, which compares apply of the two; a program of its
// own, so that the bench's peak memory stays its own. A workbook's text
// cells need no guard against formulas, so the one the CSV put before a
// name is taken off again, as mgi's own workbook writer never puts it.
//
//   table-workbook IN.csv OUT.xlsx

#include "cli/Csv.h"
#include "cli/SpreadsheetGuesses.h"

#include <QFile>
#include <QSet>

#include <cstdio>

#include <zip.h>

namespace {

QByteArray referenceOf(int column, qsizetype row)
{
    QByteArray letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(char('A' + (column - 1) % 26));
    return letters + QByteArray::number(row);
}

bool add(zip_t *archive, const char *name, const QByteArray &bytes)
{
    void *copy = std::malloc(std::size_t(bytes.size()) + 1);
    std::copy(bytes.begin(), bytes.end(), static_cast<char *>(copy));
    zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
    return source && zip_file_add(archive, name, source, 0) >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: table-workbook IN.csv OUT.xlsx\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QSet<QString> text{"File",      "UnidName",   "ItemName",    "Quality", "Identified", "EquipPlace",
                             "ItemClass", "Graphic",    "Prefix",      "Suffix",  "MagicStuff", "Spell",
                             "MagicSpec", "CombatSpec", "AdditDamage", "Bytes"};
    CsvReader reader(in.readAll());
    CsvRow row;
    QList<bool> isText;
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (qsizetype r = 1; reader.readRow(row); ++r) {
        if (r == 1)
            for (const QString &cell : row.cells)
                isText << text.contains(cell);
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < row.cells.size(); ++c) {
            const QByteArray reference = referenceOf(c + 1, r);
            if (r == 1 || isText.value(c, true))
                sheet += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>"
                         + unguardedCell(row.cells[c]).toHtmlEscaped().toUtf8() + "</t></is></c>";
            else if (!row.cells[c].isEmpty())
                sheet += "<c r=\"" + reference + "\"><v>" + row.cells[c].toUtf8() + "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray package = "http://schemas.openxmlformats.org/package/2006/relationships";
    int error = 0;
    zip_t *archive = zip_open(argv[2], ZIP_CREATE | ZIP_TRUNCATE, &error);
    const bool added =
        archive
        && add(archive, "_rels/.rels",
               "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + relationships
                   + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
        && add(archive, "xl/workbook.xml",
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
                   + relationships
                   + "\"><sheets><sheet name=\"Items\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && add(archive, "xl/_rels/workbook.xml.rels",
               "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + relationships
                   + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>")
        && add(archive, "xl/worksheets/sheet1.xml", sheet);
    if (!added || zip_close(archive) != 0) {
        std::fprintf(stderr, "table-workbook: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
