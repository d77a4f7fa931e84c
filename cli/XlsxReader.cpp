/*
 * Reads the one table sheet of an xlsx workbook as rows of text cells. Sheet follows the package
 * relationships to the workbook part. It picks the sheet named by isTableSheet, or else the first
 * one listed, and loads the shared strings into one UTF-8 buffer and the cell formats into a table
 * indexed by style. Rows come first from SheetXml, which reads the bytes directly. When that
 * reader hands on, the sheet is opened again from its start with XmlPart, and rows already given
 * are passed over by number. Every cell goes through cellValue, which refuses formulas with no
 * saved value, error values, dates and numbers formatted as dates. XlsxReader turns std::bad_alloc
 * from any of this into an EditorError.
 */
#include "cli/XlsxReader.h"

#include "base/EditorError.h"
#include "base/HexDigits.h"
#include "cli/Escaping.h"
#include "cli/SerialDates.h"
#include "cli/SheetXml.h"
#include "cli/WorkbookParts.h"

#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <new>
#include <vector>

namespace {

// A part's name from a relationship's target: relative to the folder of the
// part the relationship belongs to, or absolute from the archive's root.
QString partName(const QString &sourceFolder, QStringView target)
{
    // An absolute target starts from the root, a relative one from the source folder's segments:
    // folder "xl" with target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and with
    // "../docProps/app.xml" it gives "docProps/app.xml".
    QStringList parts = target.startsWith(u'/') ? QStringList() : sourceFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString &segment : target.toString().split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"..") {
            // A target that climbs above the root gives an empty name.
            if (parts.isEmpty())
                return QString();
            parts.removeLast();
        } else if (segment != u".") {
            parts += segment;
        }
    }
    return parts.join(u'/');
}

QString folderOf(const QString &part)
{
    // A part at the root has no folder, which is the empty string.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// The package's name for the relationships of a part.
QString relationshipsOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and "book.xml" at the root gives
    // "_rels/book.xml.rels".
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

// The slash is required, so a type ending in "xofficeDocument" does not count as "officeDocument".
bool hasType(QStringView type, QStringView kind)
{
    // The transitional and the strict form of the format differ in the
    // types' addresses, not in their last segment.
    return type.endsWith(u'/' + kind.toString());
}

// The text of a string of the format, whose characters XML cannot carry are
// written _xHHHH_ (and a "_x" of the text itself as _x005F_x).
QString unescapedXstring(QString text)
{
    // A text with no "_x" anywhere is given back as it came.
    qsizetype at = text.indexOf(QStringLiteral("_x"));
    if (at < 0)
        return text;
    QString out;
    qsizetype from = 0;
    // An escape is exactly seven characters: "_x", four hex digits, "_". The size test comes first
    // so that index at + 6 is never read past the end.
    const auto isEscape = [&](qsizetype at) {
        if (at + 7 > text.size() || text[at + 6] != u'_')
            return false;
        for (qsizetype i = at + 2; i < at + 6; ++i)
            if (!isHexDigit(text[i].unicode()))
                return false;
        return true;
    };
    while (at >= 0) {
        if (isEscape(at)) {
            out += QStringView(text).mid(from, at - from);
            // Each escape becomes one UTF-16 unit, so _x005F_ gives "_" and two escapes in a row
            // can make a surrogate pair.
            out += QChar(text.mid(at + 2, 4).toUShort(nullptr, 16));
            // The search resumes after the escape, so decoded text is never scanned again:
            // "_x005F_x0041_" gives "_x0041_", not "A".
            from = at + 7;
            at = text.indexOf(QStringLiteral("_x"), from);
        } else {
            // A "_x" that is no escape is kept as it is, and the search moves one character past
            // it.
            at = text.indexOf(QStringLiteral("_x"), at + 1);
        }
    }
    // Whatever follows the last escape is copied unchanged.
    out += QStringView(text).mid(from);
    return out;
}

// A cell's column from its reference ("AB12" is 28), or 0.
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    // Only uppercase letters count, so a lowercase reference such as "ab12" gives 0.
    for (; i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z'; ++i) {
        // The letters are bijective base 26: "AB" is 1 × 26 + 2 = 28. Testing against
        // lastSheetColumn at each letter stops a long run of letters from overflowing.
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
        if (column > lastSheetColumn)
            return 0;
    }
    // A reference with no letters ("12") or with no digits ("AB") is refused.
    if (i == 0 || i == reference.size())
        return 0;
    // The row part need only be digits; its value is not compared with the row's own number.
    for (; i < reference.size(); ++i)
        if (!reference[i].isDigit())
            return 0;
    return column;
}

} // namespace

// Owns the archive and everything read from the workbook once (strings, formats, the date system,
// the header), together with the state of whichever of the two readers is reading the sheet.
class XlsxReader::Sheet
{
public:
    Sheet(std::unique_ptr<ZipArchive> archive, const WorkbookLimits &limits)
        : m_limits(limits),
          m_archive(std::move(archive))
    {
        const QString workbook = workbookPart();
        const Parts parts = partsOf(workbook);
        // The strings and styles parts are optional, and both are read before the sheet because
        // its cells refer to them by index.
        if (!parts.strings.isEmpty() && m_archive->find(parts.strings) >= 0)
            readStrings(parts.strings);
        if (!parts.styles.isEmpty() && m_archive->find(parts.styles) >= 0)
            readStyles(parts.styles);
        m_sheetPart = parts.sheet;
        const qint64 member = m_archive->find(m_sheetPart);
        if (member < 0)
            throw EditorError(QStringLiteral("not a workbook: it has no part %1").arg(withoutControls(m_sheetPart)));
        // Most sheets hold nothing but rows of cells, which are read straight
        // from their bytes; any other is read again by the XML reader.
        try {
            // SheetXml::start may already throw HandOn, and then the sheet is read from its start
            // by the XML reader instead.
            m_fastMember = m_archive->open(member, withoutControls(m_sheetPart));
            m_fast = std::make_unique<SheetXml>(*m_fastMember, m_limits);
            m_fast->start();
        } catch (const SheetXml::HandOn &) {
            readAgain();
        }
    }

    const QString &otherSheet() const { return m_otherSheet; }

    bool readRow(CsvRow &row)
    {
        // The fast reader is used until it ends or hands on. A HandOn in the middle of the sheet
        // sets up the XML reader and falls through to the loop below.
        if (m_fast && !m_ended) {
            try {
                return readFastRow(row);
            } catch (const SheetXml::HandOn &) {
                readAgain();
            }
        }
        while (!m_ended) {
            const auto token = m_part->next();
            // readAgain stops just inside sheetData, readOneRow consumes each row whole, and every
            // other element is skipped whole, so the first EndElement here belongs to sheetData.
            if (token == QXmlStreamReader::EndElement) {
                // The end of sheetData: nothing after it is a cell, but the
                // part is read to its end, where the archive checks it.
                m_ended = true;
                while (m_part->next() != QXmlStreamReader::EndDocument) {
                }
                break;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (m_part->elementName() != u"row") {
                m_part->skipElement();
                continue;
            }
            try {
                // A CsvSyntaxError passes through as it is. Any other EditorError becomes a
                // CsvSyntaxError naming the row, but only once beginRow has accepted that row's
                // number.
                readOneRow(row);
            } catch (const CsvSyntaxError &) {
                throw;
            } catch (const EditorError &error) {
                if (!m_inRow)
                    throw; // a row that cannot be named
                throw CsvSyntaxError(m_row, error.message());
            }
            // After readAgain, rows up to m_delivered are parsed again, so their numbers are still
            // checked in order, but they are not given a second time.
            if (row.line <= m_delivered)
                continue; // given already, read straight from the bytes
            if (row.cells.isEmpty())
                continue; // a row of nothing but empty or formatted cells
            // The first row that is not empty becomes the header, and later shorter rows are
            // padded to its width. Longer rows keep their extra cells.
            if (m_header.isEmpty())
                m_header = row.cells;
            else if (row.cells.size() < m_header.size())
                row.cells.resize(m_header.size());
            return true;
        }
        return false;
    }

private:
    // The sheet read by the XML reader from its start, the rows given
    // already passed over.
    void readAgain()
    {
        // The bytes the fast reader took are handed back to the archive's count before the part is
        // unpacked again from its start.
        if (m_fast)
            m_archive->uncount(m_fast->bytesRead());
        m_fast.reset();
        m_fastMember.reset();
        // m_row is reset so that beginRow's order check starts over. m_header is kept, so a header
        // found by the fast reader still holds.
        m_row = 0;
        m_inRow = false;
        m_part = openPart(m_sheetPart);
        // Each element before sheetData that lies below the root is skipped whole, and a part that
        // ends first is refused.
        while (!m_inData) {
            const auto token = m_part->next();
            if (token == QXmlStreamReader::EndDocument)
                m_part->fail(QStringLiteral("the sheet holds no sheetData"));
            if (token == QXmlStreamReader::StartElement) {
                if (m_part->elementName() == u"sheetData")
                    m_inData = true;
                else if (m_part->depth() > 1)
                    m_part->skipElement();
            }
        }
    }

    bool readFastRow(CsvRow &row)
    {
        for (;;) {
            if (!m_fast->nextRow(m_fastRow)) {
                // m_ended also keeps readRow from entering the XML loop once the fast reader has
                // reached the end.
                m_ended = true;
                return false;
            }
            try {
                // This row is not recorded in m_delivered, so after the hand-on the XML reader
                // parses it again and gives it or refuses it.
                buildRow(row);
            } catch (const EditorError &) {
                throw SheetXml::HandOn{}; // refused by the XML reader, in its words
            }
            if (row.cells.isEmpty())
                continue;
            if (m_header.isEmpty())
                m_header = row.cells;
            else if (row.cells.size() < m_header.size())
                row.cells.resize(m_header.size());
            // Only rows actually returned are recorded here; empty rows passed over are skipped
            // again by the XML reader in any case.
            m_delivered = row.line;
            return true;
        }
    }

    void buildRow(CsvRow &row)
    {
        row.cells.clear();
        m_inRow = false;
        beginRow(m_fastRow.number, row);
        int column = 0;
        qsizetype characters = 0;
        // Only the first count entries belong to this row, because m_fastRow is reused from row to
        // row. An empty style turns into style 0 through toInt.
        for (qsizetype i = 0; i < m_fastRow.count; ++i) {
            const SheetXml::Cell &cell = m_fastRow.cells[std::size_t(i)];
            if (!nextColumn(cell.reference, column))
                continue;
            placeCell(row, column,
                      cellValue(column, cell.type, cell.style.toInt(), cell.stored, unescapedXstring(cell.inlineText),
                                cell.hasValue, false),
                      characters);
        }
    }

    std::unique_ptr<XmlPart> openPart(const QString &name)
    {
        const qint64 member = m_archive->find(name);
        if (member < 0)
            throw EditorError(QStringLiteral("not a workbook: it has no part %1").arg(withoutControls(name)));
        return std::make_unique<XmlPart>(*m_archive, member, withoutControls(name), m_limits);
    }

    // Where the workbook's part is, as the package's relationships say.
    QString workbookPart()
    {
        // With no package relationships, or with none of the officeDocument type, the usual place
        // of the workbook is assumed.
        const QString fallback = QStringLiteral("xl/workbook.xml");
        if (m_archive->find(QStringLiteral("_rels/.rels")) < 0)
            return fallback;
        const auto part = openPart(QStringLiteral("_rels/.rels"));
        for (auto token = part->next(); token != QXmlStreamReader::EndDocument; token = part->next())
            if (token == QXmlStreamReader::StartElement && part->elementName() == u"Relationship"
                && hasType(part->attribute(QStringLiteral("Type")), u"officeDocument")
                && part->attribute(QStringLiteral("TargetMode")) != u"External")
                return partName(QString(), part->attribute(QStringLiteral("Target")));
        return fallback;
    }

    struct Parts
    {
        QString sheet, strings, styles;
    };

    // The part of the sheet named "Table", else of the first the workbook
    // lists; those of the shared strings and the styles (or none).
    Parts partsOf(const QString &workbook)
    {
        // The scan stops at the first sheet named "Table". A workbookPr element that comes after
        // that sheet is therefore not read, and the 1900 date system stays in force.
        QString sheetId, firstId, firstName;
        {
            const auto part = openPart(workbook);
            for (auto token = part->next(); token != QXmlStreamReader::EndDocument && sheetId.isEmpty();
                 token = part->next()) {
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (part->elementName() == u"workbookPr") {
                    const QString system = part->attribute(QStringLiteral("date1904"));
                    m_from1904 = system == u"1" || system == u"true";
                    continue;
                }
                if (part->elementName() != u"sheet")
                    continue;
                // The relationship's id is the one attribute "id" of a
                // namespace; the sheet's own number is "sheetId".
                QString id;
                // The relationship id is matched by its local name "id" in any namespace, which
                // sets it apart from the sheet's unprefixed attributes.
                for (const QXmlStreamAttribute &attribute : part->attributes())
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        id = attribute.value().toString();
                if (id.isEmpty())
                    part->fail(QStringLiteral("a sheet with no relationship"));
                const QString name = part->attribute(QStringLiteral("name"));
                if (isTableSheet(name))
                    sheetId = id;
                else if (firstId.isEmpty()) {
                    firstId = id;
                    firstName = name;
                }
            }
        }
        if (sheetId.isEmpty() && firstId.isEmpty())
            throw EditorError(QStringLiteral("the workbook has no sheet"));
        // m_otherSheet is set only on this fallback. It names the sheet read in place of "Table".
        if (sheetId.isEmpty()) {
            sheetId = firstId;
            m_otherSheet = withoutControls(firstName);
        }

        Parts parts;
        // The workbook must have its relationships part, because openPart throws when that part is
        // missing.
        const auto part = openPart(relationshipsOf(workbook));
        for (auto token = part->next(); token != QXmlStreamReader::EndDocument; token = part->next()) {
            if (token != QXmlStreamReader::StartElement || part->elementName() != u"Relationship"
                || part->attribute(QStringLiteral("TargetMode")) == u"External")
                continue;
            const QString target = partName(folderOf(workbook), part->attribute(QStringLiteral("Target")));
            const QString type = part->attribute(QStringLiteral("Type"));
            // The first match of each kind wins. The relationship whose Id is the sheet's is taken
            // as the sheet, whatever its type says.
            if (part->attribute(QStringLiteral("Id")) == sheetId && parts.sheet.isEmpty())
                parts.sheet = target;
            else if (hasType(type, u"sharedStrings") && parts.strings.isEmpty())
                parts.strings = target;
            else if (hasType(type, u"styles") && parts.styles.isEmpty())
                parts.styles = target;
        }
        if (parts.sheet.isEmpty())
            throw EditorError(QStringLiteral("the workbook is damaged: its sheet has no part"));
        return parts;
    }

    // What each cell format shows a number as: a number format's own
    // number, by the format's code or, for the built-in ones, its number.
    void readStyles(const QString &name)
    {
        // Custom number formats are keyed by their numFmtId. Past maxFormats, further ones are
        // ignored without a word, while too many xf entries fail the part.
        std::map<int, SerialShown> custom;
        const auto part = openPart(name);
        bool inCellFormats = false;
        for (auto token = part->next(); token != QXmlStreamReader::EndDocument; token = part->next()) {
            // The end of cellXfs is tested before non-start tokens are dropped, so that xf entries
            // of cellStyleXfs or anywhere else are not counted as cell formats.
            if (token == QXmlStreamReader::EndElement && part->elementName() == u"cellXfs")
                inCellFormats = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (part->elementName() == u"numFmt") {
                bool ok = false;
                const int id = part->attribute(QStringLiteral("numFmtId")).toInt(&ok);
                if (ok && custom.size() < std::size_t(maxFormats))
                    custom[id] = shownByFormat(part->attribute(QStringLiteral("formatCode")));
            } else if (part->elementName() == u"cellXfs") {
                inCellFormats = true;
            } else if (inCellFormats && part->elementName() == u"xf") {
                if (m_formats.size() >= std::size_t(maxFormats))
                    part->fail(QStringLiteral("more than %1 cell formats").arg(maxFormats));
                const int id = part->attribute(QStringLiteral("numFmtId")).toInt();
                const auto found = custom.find(id);
                // The position in m_formats is the cell's style index: the third xf of cellXfs is
                // what a cell with s="2" shows.
                m_formats.push_back(found != custom.end() ? found->second : shownByBuiltInFormat(id));
            }
        }
    }

    // The shared strings, one after the other in one UTF-8 text: a table of
    // many short strings costs little more than their bytes.
    void readStrings(const QString &name)
    {
        const auto part = openPart(name);
        for (auto token = part->next(); token != QXmlStreamReader::EndDocument; token = part->next()) {
            if (token != QXmlStreamReader::StartElement || part->elementName() != u"si")
                continue;
            // The count and total-size limits are checked before each string is stored, so a part
            // over either limit fails at the first string past it.
            if (qint64(m_stringEnds.size()) >= m_limits.strings)
                part->fail(QStringLiteral("more than %1 shared strings").arg(m_limits.strings));
            QString text;
            if (!readRichText(*part, text))
                part->fail(QStringLiteral("a string of more than %1 characters, more than a cell holds")
                               .arg(m_limits.cellChars));
            const QByteArray utf8 = text.toUtf8();
            if (m_strings.size() + utf8.size() > m_limits.stringBytes)
                part->fail(QStringLiteral("the shared strings hold more than %1 MiB").arg(m_limits.stringBytes >> 20));
            m_strings += utf8;
            // m_stringEnds holds where each string ends: "ab" then "c" give the buffer "abc" and
            // ends {2, 3}, so string 1 is the slice starting at 2 with length 1.
            m_stringEnds.push_back(m_strings.size());
        }
    }

    // The text of a string element (<si>, <is>): its own <t>, or those of
    // its runs; the phonetic hints (<rPh>) are no part of it. False as soon
    // as it is longer than a cell may be.
    bool readRichText(XmlPart &part, QString &text)
    {
        // The loop runs until the element opened at this depth closes, gathering the text of every
        // <t> inside it, including those in runs.
        const int depth = part.depth();
        while (part.depth() >= depth) {
            const auto token = part.next();
            if (token == QXmlStreamReader::EndDocument)
                part.fail(QStringLiteral("the part ends inside a string"));
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (part.elementName() == u"t") {
                if (!part.readText(text, m_limits.cellChars))
                    return false;
            } else if (part.elementName() == u"rPh") {
                part.skipElement();
            }
        }
        // Escapes are undone once, over the whole gathered text.
        text = unescapedXstring(std::move(text));
        return true;
    }

    QString sharedString(qsizetype index) const
    {
        // The index must already be in range; cellValue checks it against m_stringEnds before
        // calling this.
        const qsizetype from = index == 0 ? 0 : m_stringEnds[std::size_t(index - 1)];
        return QString::fromUtf8(QByteArrayView(m_strings).sliced(from, m_stringEnds[std::size_t(index)] - from));
    }

    // What messages call a column: its header, else the cell's reference.
    QString keyOf(int column) const
    {
        // Columns count from 1. The header is used only when the column lies within it and its
        // text is not blank; otherwise the reference, such as "C7", is used.
        if (column <= m_header.size() && !m_header[column - 1].trimmed().isEmpty())
            return withoutControls(m_header[column - 1].trimmed());
        return referenceOf(column, m_row);
    }

    // The fast reader has no m_part, so there the plain EditorError is thrown and readFastRow
    // turns it into a hand-on. The XML reader's fail throws before the line after it.
    [[noreturn]] void damaged(const QString &reason) const
    {
        if (m_part)
            m_part->fail(reason);
        throw EditorError(reason);
    }

    void beginRow(const QString &number, CsvRow &row)
    {
        // A row with no r is numbered one past the last. Numbers must rise strictly and stay
        // within lastSheetRow: after row 5, a row with no number is 6, and r="5" is refused.
        qint64 rowNumber = m_row + 1;
        if (!number.isEmpty()) {
            bool ok = false;
            rowNumber = number.toLongLong(&ok);
            if (!ok)
                damaged(QStringLiteral("a row numbered '%1'").arg(withoutControls(number.left(20))));
        }
        if (rowNumber <= m_row || rowNumber > lastSheetRow)
            damaged(QStringLiteral("row %1 after row %2").arg(rowNumber).arg(m_row));
        m_row = rowNumber;
        // Set only after the number is accepted; readRow relies on it to decide whether an error
        // may name the row.
        m_inRow = true;
        row.line = rowNumber;
    }

    // The column of the cell named `reference` after `column`, or false
    // for a cell of the user's notes, which is no part of the table: what
    // it holds there (a date, a formula) is not read.
    bool nextColumn(const QString &reference, int &column) const
    {
        // A cell with no reference takes the next column: after C (3) it is 4.
        const int next = reference.isEmpty() ? column + 1 : columnOfReference(reference);
        if (next == 0)
            damaged(QStringLiteral("a cell named '%1'").arg(withoutControls(reference.left(20))));
        if (next <= column)
            damaged(QStringLiteral("cell %1 after %2").arg(referenceOf(next, m_row), referenceOf(column, m_row)));
        if (next > lastSheetColumn)
            damaged(QStringLiteral("a cell past the last column"));
        column = next;
        // A column whose header starts with '#' holds notes. While the header row itself is being
        // read, m_header is still empty, so every cell of it is kept.
        return !(column <= m_header.size() && m_header[column - 1].trimmed().startsWith(u'#'));
    }

    void placeCell(CsvRow &row, int column, QString value, qsizetype &characters) const
    {
        // Empty values are not stored, so a row of empty cells stays empty and readRow passes over
        // it.
        if (value.isEmpty())
            return;
        characters += value.size();
        // The count runs over the whole row, not one cell.
        if (characters > m_limits.rowChars)
            throw CsvSyntaxError(m_row, QStringLiteral("the row holds more than %1 characters").arg(m_limits.rowChars));
        // Gaps left by missing cells become empty strings.
        if (row.cells.size() < column)
            row.cells.resize(column);
        row.cells[column - 1] = std::move(value);
    }

    void readOneRow(CsvRow &row)
    {
        row.cells.clear();
        m_inRow = false;
        beginRow(m_part->attribute(QStringLiteral("r")), row);

        int column = 0;
        qsizetype characters = 0;
        // Children other than c are skipped whole, so the first EndElement seen is the row's own.
        for (auto token = m_part->next(); token != QXmlStreamReader::EndElement; token = m_part->next()) {
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (m_part->elementName() != u"c") {
                m_part->skipElement();
                continue;
            }
            if (!nextColumn(m_part->attribute(QStringLiteral("r")), column)) {
                m_part->skipElement();
                continue;
            }
            placeCell(row, column, readCell(column), characters);
        }
    }

    // The cell just begun, as text.
    QString readCell(int column)
    {
        const QString type = m_part->attribute(QStringLiteral("t"));
        // A cell with no style has the first.
        const int style = m_part->attribute(QStringLiteral("s")).toInt();
        QString stored, inline_;
        bool hasValue = false, hasFormula = false;
        const auto tooLong = [&] {
            return CsvSyntaxError(
                m_row,
                QStringLiteral("%1: %2").arg(
                    keyOf(column), QStringLiteral("the cell holds more than %1 characters").arg(m_limits.cellChars)));
        };
        // A <v> fills stored and an <is> fills inline_. An <f> marks a formula, and any other
        // child is skipped.
        for (auto token = m_part->next(); token != QXmlStreamReader::EndElement; token = m_part->next()) {
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (m_part->elementName() == u"v") {
                hasValue = true;
                if (!m_part->readText(stored, m_limits.cellChars))
                    throw tooLong();
            } else if (m_part->elementName() == u"is") {
                hasValue = true;
                if (!readRichText(*m_part, inline_))
                    throw tooLong();
            } else {
                hasFormula = hasFormula || m_part->elementName() == u"f";
                m_part->skipElement();
            }
        }
        return cellValue(column, type, style, stored, inline_, hasValue, hasFormula);
    }

    // What a cell of that type, style and value is as text.
    QString cellValue(int column, const QString &type, int style, const QString &stored, const QString &inline_,
                      bool hasValue, bool hasFormula) const
    {
        const auto refused = [&](const QString &what) {
            return CsvSyntaxError(m_row, QStringLiteral("%1: %2").arg(keyOf(column), what));
        };
        // An empty value of a formula is none saved, unless the formula gives
        // text: openpyxl writes <v></v> for a formula it cannot work out.
        if (hasFormula && (!hasValue || (stored.isEmpty() && type != u"str" && type != u"inlineStr")))
            throw refused(QStringLiteral("a formula with no value saved; apply takes values, not formulas"));
        if (type == u"inlineStr")
            return inline_;
        if (type == u"s") {
            bool ok = false;
            // The index may be surrounded by white space, but it must name one of the strings
            // read.
            const qsizetype index = stored.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qsizetype(m_stringEnds.size()))
                throw refused(QStringLiteral("no shared string '%1'").arg(withoutControls(stored.left(20))));
            return sharedString(index);
        }
        if (type == u"str")
            return unescapedXstring(stored);
        if (type == u"b") {
            // Only "1" and "0", once trimmed, are booleans; anything else is refused.
            if (stored.trimmed() == u"1")
                return QStringLiteral("true");
            if (stored.trimmed() == u"0")
                return QStringLiteral("false");
            throw refused(QStringLiteral("a boolean '%1'").arg(withoutControls(stored.left(20))));
        }
        if (type == u"e")
            throw refused(QStringLiteral("an error value, %1, where the table had a value")
                              .arg(withoutControls(stored.left(20))));
        // A cell of date type is always refused, and the refusal shows its ISO text.
        if (type == u"d")
            throw refused(serialRefusal(SerialShown::Date, isoDateText(stored.trimmed())));
        if (!type.isEmpty() && type != u"n")
            throw refused(QStringLiteral("a cell of the unknown type '%1'").arg(withoutControls(type.left(20))));
        // A number cell with nothing stored gives the empty text, which placeCell drops.
        if (stored.trimmed().isEmpty())
            return QString();
        // A style with no entry in m_formats, as when the workbook has no styles part, is read as
        // a plain number.
        if (style >= 0 && std::size_t(style) < m_formats.size()
            && m_formats[std::size_t(style)] != SerialShown::Number) {
            bool ok = false;
            const double serial = stored.trimmed().toDouble(&ok);
            const SerialShown shown = m_formats[std::size_t(style)];
            // A serial that does not parse is shown by its first 20 stored characters instead of
            // as a date or time.
            throw refused(serialRefusal(shown, ok ? serialText(serial, shown, m_from1904)
                                                  : withoutControls(stored.trimmed().left(20))));
        }
        return numberCell(stored.trimmed());
    }

    // 1 << 20 caps both the custom formats and the cell formats at 1,048,576 each.
    static constexpr int maxFormats = 1 << 20;

    const WorkbookLimits m_limits;
    std::unique_ptr<ZipArchive> m_archive;
    QByteArray m_strings;
    std::vector<SerialShown> m_formats; // by the cell's style, its "s"
    bool m_from1904 = false;
    QString m_otherSheet;
    std::vector<qsizetype> m_stringEnds;
    std::unique_ptr<XmlPart> m_part;
    QString m_sheetPart;
    std::unique_ptr<ZipMember> m_fastMember;
    std::unique_ptr<SheetXml> m_fast;
    SheetXml::Row m_fastRow;
    qint64 m_delivered = 0; // the last row given while read from the bytes
    bool m_inData = false;
    bool m_ended = false;
    qint64 m_row = 0;     // the number of the row being read, or of the last
    bool m_inRow = false; // whether that row's number is known good
    QStringList m_header;
};

// The archive is opened with the workbook's limits on the number of parts and on the unpacked
// bytes.
XlsxReader::XlsxReader(QByteArray file, const WorkbookLimits &limits)
    : XlsxReader(std::make_unique<ZipArchive>(std::move(file), limits.parts, limits.unpackedBytes), limits)
{
}

XlsxReader::XlsxReader(std::unique_ptr<ZipArchive> archive, const WorkbookLimits &limits)
{
    try {
        // Running out of memory while reading the strings, the styles or the start of the sheet
        // becomes an EditorError.
        m_sheet = std::make_unique<Sheet>(std::move(archive), limits);
    } catch (const std::bad_alloc &) {
        throw EditorError(workbookOutOfMemory());
    }
}

XlsxReader::~XlsxReader() = default;

QString XlsxReader::otherSheet() const
{
    return m_sheet->otherSheet();
}

bool XlsxReader::readRow(CsvRow &row)
{
    try {
        // Running out of memory while reading a row, including a hand-on that reopens the sheet,
        // becomes an EditorError.
        return m_sheet->readRow(row);
    } catch (const std::bad_alloc &) {
        throw EditorError(workbookOutOfMemory());
    }
}
