/*
 * Reads the table of an OpenDocument spreadsheet by streaming its content.xml part through
 * XmlPart, and isOpenDocument decides from the archive's mimetype member whether a file is one.
 * The private Sheet class finds its sheet in the constructor: the first whose name isTableSheet
 * accepts, else the first sheet, reached by reopening the part because the stream cannot go back.
 * After that, readRow pulls one table-row at a time, expands repeated rows and cells, and turns
 * each cell into text by its value-type. Along the way it checks the row, cell and repeated-size
 * bounds of WorkbookLimits. The first non-empty row becomes the header, which pads later rows,
 * names columns in messages and marks columns beginning with '#' as not read. OdsReader only owns
 * a Sheet and turns running out of memory into an EditorError.
 */
#include "cli/OdsReader.h"

#include "base/EditorError.h"
#include "cli/Escaping.h"
#include "cli/SerialDates.h"

#include <new>

namespace {

// Elements and attributes are matched by local name together with one of these namespace URIs, so
// a prefix the file chooses does not matter.
const QString tableSpace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString officeSpace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString textSpace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
// LibreOffice's own, which says what the office's types cannot: an error.
const QString calcSpace = QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

const QByteArray spreadsheetType = "application/vnd.oasis.opendocument.spreadsheet";
// The prefix every OpenDocument kind shares; it is tested after spreadsheetType, so only the other
// kinds reach the refusal below.
const QByteArray documentType = "application/vnd.oasis.opendocument.";

} // namespace

bool isOpenDocument(ZipArchive &archive)
{
    const qint64 member = archive.find(QStringLiteral("mimetype"));
    // With no mimetype member the archive counts as OpenDocument when it has content.xml and lacks
    // [Content_Types].xml, the part an Office Open XML package carries.
    if (member < 0)
        return archive.find(QStringLiteral("content.xml")) >= 0
               && archive.find(QStringLiteral("[Content_Types].xml")) < 0;
    const auto part = archive.open(member, QStringLiteral("mimetype"));
    // At most 128 bytes are read and surrounding blanks trimmed; only the start is compared, by
    // prefix.
    const QByteArray type = part->read(128).trimmed();
    part->rethrowInterruption();
    if (!part->failure().isEmpty())
        throw EditorError(part->failure());
    if (type.startsWith(spreadsheetType))
        return true;
    // For example "application/vnd.oasis.opendocument.text" is refused with "text", the part after
    // the shared prefix.
    if (type.startsWith(documentType))
        throw EditorError(QStringLiteral("an OpenDocument file of another kind (%1), not a spreadsheet: "
                                         "save the table as .ods or .xlsx")
                              .arg(withoutControls(QString::fromUtf8(type.mid(documentType.size())))));
    // A type of no OpenDocument kind is not an error here, only not this format.
    return false;
}

class OdsReader::Sheet
{
public:
    Sheet(std::unique_ptr<ZipArchive> archive, const WorkbookLimits &limits)
        : m_limits(limits),
          m_archive(std::move(archive))
    {
        m_part = openContent();
        bool found = false, anySheet = false;
        QString firstName;
        // This loop tests EndDocument itself before isTableStart, so the end of the part breaks
        // out instead of throwing. A sheet not accepted is skipped whole, so nothing inside it is
        // taken for a table start.
        while (!found) {
            const auto token = m_part->next();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (!isTableStart(token))
                continue;
            const QString name = m_part->attributeIn(tableSpace, u"name");
            if (isTableSheet(name)) {
                found = true;
            } else {
                if (!anySheet)
                    firstName = name;
                anySheet = true;
                m_part->skipElement();
            }
        }
        if (!found) {
            if (!anySheet)
                throw EditorError(QStringLiteral("the spreadsheet has no sheet"));
            // None is named Table: the first, read from the start again.
            m_otherSheet = withoutControls(firstName);
            // A fresh part reads from the start again; the loop stops at the first table start,
            // which exists because anySheet was set.
            m_part = openContent();
            for (auto token = m_part->next(); !isTableStart(token); token = m_part->next()) {
            }
        }
        // The depth inside the table element: an end element that leaves readRow below it is the
        // sheet's end.
        m_tableDepth = m_part->depth();
    }

    const QString &otherSheet() const { return m_otherSheet; }

    bool readRow(CsvRow &row)
    {
        for (;;) {
            if (m_repeats > 0) {
                --m_repeats;
                row = m_repeated;
                row.line = ++m_lastLine;
                return true;
            }
            // Once the sheet has ended, every later call returns false without reading.
            if (m_ended)
                return false;
            const auto token = m_part->next();
            if (token == QXmlStreamReader::EndElement && m_part->depth() < m_tableDepth) {
                // The end of the sheet: the part is read to its end, where
                // the archive checks it.
                m_ended = true;
                while (m_part->next() != QXmlStreamReader::EndDocument) {
                }
                return false;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = m_part->elementName();
            // Row groups are entered, not skipped, so the rows inside them are read like any
            // other.
            if (name == u"table-row-group" || name == u"table-header-rows" || name == u"table-rows")
                continue; // rows inside
            if (name != u"table-row") {
                // Columns and anything else that is not a row are skipped with all they hold.
                m_part->skipElement();
                continue;
            }
            // The row's line is its number in the sheet, counting empty rows, not the count of
            // rows returned.
            const qint64 first = m_nextLine;
            m_line = first;
            qint64 repeat = 1;
            try {
                repeat = repeatOf(u"number-rows-repeated", lastSheetRow);
                readOneRow(row);
            } catch (const CsvSyntaxError &) {
                throw;
            } catch (const EditorError &error) {
                throw CsvSyntaxError(first, error.message());
            }
            // repeatOf keeps repeat at most lastSheetRow, so this sum cannot overflow; the cap
            // keeps an empty row repeated to the sheet's end from pushing later numbering past it.
            m_nextLine = std::min(first + repeat, lastSheetRow + 1);
            // Empty rows still advance m_nextLine, so a trailing formatted row repeated many times
            // costs no output and no limit.
            if (row.cells.isEmpty())
                continue; // a row of nothing but empty or formatted cells
            // Only a row with values is refused for running past the last row; the line reported
            // is capped to one the sheet can hold.
            if (first + repeat - 1 > lastSheetRow)
                throw CsvSyntaxError(std::min(first, lastSheetRow),
                                     QStringLiteral("a row past the last a sheet holds"));
            // The first non-empty row is the header; a shorter later row is padded with empty
            // cells to its width, a longer one is kept as it is.
            if (m_header.isEmpty())
                m_header = row.cells;
            else if (row.cells.size() < m_header.size())
                row.cells.resize(m_header.size());
            row.line = first;
            m_lastLine = first;
            if (repeat > 1) {
                // A row repeated stands for as many rows, which the file does
                // not pay for: they are counted as if it held them.
                qint64 characters = 0;
                for (const QString &cell : row.cells)
                    characters += cell.size() + 1;
                m_repeatedChars += characters * (repeat - 1);
                if (m_repeatedChars > m_limits.unpackedBytes)
                    throw CsvSyntaxError(first, QStringLiteral("rows repeated into more than %1 MiB, more than any "
                                                               "table mgi reads")
                                                    .arg(m_limits.unpackedBytes >> 20));
                // The copy keeps line set to first; the copies handed out at the top of the loop
                // renumber it.
                m_repeated = row;
                m_repeats = repeat - 1;
            }
            return true;
        }
    }

private:
    std::unique_ptr<XmlPart> openContent()
    {
        // Each call builds a new XmlPart on content.xml, reading from its beginning.
        const qint64 member = m_archive->find(QStringLiteral("content.xml"));
        if (member < 0)
            throw EditorError(QStringLiteral("not a spreadsheet: it has no part content.xml"));
        return std::make_unique<XmlPart>(*m_archive, member, QStringLiteral("content.xml"), m_limits);
    }

    bool isTableStart(QXmlStreamReader::TokenType token) const
    {
        // Reaching the end while looking for a table stops the rescan loop in the constructor from
        // running forever.
        if (token == QXmlStreamReader::EndDocument)
            throw EditorError(QStringLiteral("the spreadsheet has no sheet"));
        return token == QXmlStreamReader::StartElement && m_part->elementName() == u"table"
               && m_part->namespaceUri() == tableSpace;
    }

    // How often the element just begun stands, 1 when it does not say.
    qint64 repeatOf(QStringView attribute, qint64 most) const
    {
        const QString given = m_part->attributeIn(tableSpace, attribute);
        // A missing attribute means one. A value that is not an integer, below 1 or above most
        // goes to fail, with at most 20 characters of it in the message.
        if (given.isNull())
            return 1;
        bool ok = false;
        const qint64 repeat = given.toLongLong(&ok);
        if (!ok || repeat < 1 || repeat > most)
            m_part->fail(QStringLiteral("an element repeated '%1' times").arg(withoutControls(given.left(20))));
        return repeat;
    }

    // What messages call a column: its header, else the cell's reference.
    QString keyOf(qint64 column) const
    {
        // column counts from 1 here; header text is trimmed and escaped, and a blank or missing
        // header falls back to the cell's reference at the row's line.
        if (column <= m_header.size() && !m_header[column - 1].trimmed().isEmpty())
            return withoutControls(m_header[column - 1].trimmed());
        return referenceOf(int(column), m_line);
    }

    void readOneRow(CsvRow &row)
    {
        row.cells.clear();
        qint64 column = 0; // the cells before the next
        qsizetype characters = 0;
        // Elements other than cells are skipped whole, so the first end element met is the row's
        // own.
        for (auto token = m_part->next(); token != QXmlStreamReader::EndElement; token = m_part->next()) {
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = m_part->elementName();
            if (name != u"table-cell" && name != u"covered-table-cell") {
                m_part->skipElement();
                continue;
            }
            // column is the 0-based index of this cell; a repeat stands for that many equal cells
            // side by side.
            const qint64 repeat = repeatOf(u"number-columns-repeated", lastSheetColumn);
            // The user's notes are no part of the table: what a cell holds
            // there (a date, a formula) is not read.
            if (column < m_header.size() && m_header[column].trimmed().startsWith(u'#')) {
                m_part->skipElement();
                column = std::min(column + repeat, qint64(lastSheetColumn) + 1);
                continue;
            }
            QString value = readCell(column + 1);
            // Empty cells only move column on. They never widen the row, so empty cells repeated
            // to the last column trip neither the column nor the row limit.
            if (value.isEmpty()) {
                column = std::min(column + repeat, qint64(lastSheetColumn) + 1);
                continue;
            }
            if (column + repeat > lastSheetColumn)
                throw CsvSyntaxError(m_line, QStringLiteral("a cell past the last column a sheet holds"));
            characters += value.size() * repeat;
            if (characters > m_limits.rowChars)
                throw CsvSyntaxError(m_line,
                                     QStringLiteral("the row holds more than %1 characters").arg(m_limits.rowChars));
            // For example, with column 2, repeat 3 and value "x", cells 2 to 4 become "x" and
            // column becomes 5.
            if (row.cells.size() < column + repeat)
                row.cells.resize(column + repeat);
            for (qint64 i = column; i < column + repeat; ++i)
                row.cells[i] = value;
            column += repeat;
        }
    }

    // The cell just begun, as text, read to its end.
    QString readCell(qint64 column)
    {
        // Every attribute is taken before the text is read, since reading the text moves the
        // reader past the cell's start element.
        const QString type = m_part->attributeIn(officeSpace, u"value-type");
        const QString calcType = m_part->attributeIn(calcSpace, u"value-type");
        const QString formula = m_part->attributeIn(tableSpace, u"formula");
        const QString value = m_part->attributeIn(officeSpace, u"value");
        const QString date = m_part->attributeIn(officeSpace, u"date-value");
        const QString time = m_part->attributeIn(officeSpace, u"time-value");
        const QString boolean = m_part->attributeIn(officeSpace, u"boolean-value");
        const QString string = m_part->attributeIn(officeSpace, u"string-value");
        const auto refused = [&](const QString &what) {
            return CsvSyntaxError(m_line, QStringLiteral("%1: %2").arg(keyOf(column), what));
        };
        const auto tooLong = [&] {
            return refused(QStringLiteral("the cell holds more than %1 characters").arg(m_limits.cellChars));
        };
        QString text;
        bool read = false;
        try {
            m_part->setReadingText(true);
            read = readCellText(text);
            m_part->setReadingText(false);
        } catch (const XmlPart::TextTooLong &) {
        }
        if (!read)
            throw tooLong();
        // LibreOffice's error type is refused with up to 20 characters of the text the cell
        // showed.
        if (calcType == u"error")
            throw refused(
                QStringLiteral("an error value, %1, where the table had a value").arg(withoutControls(text.left(20))));
        // With no office type the cell has no value: empty, unless it holds a formula whose result
        // was not saved.
        if (type.isEmpty()) {
            if (!formula.isEmpty())
                throw refused(QStringLiteral("a formula with no value saved; apply takes values, not formulas"));
            return QString();
        }
        if (type == u"float" || type == u"percentage" || type == u"currency")
            return numberCell(value.trimmed());
        // Dates and times are never taken; the message shows the value and, for a date, whether it
        // carries a time, judged by a space in the text isoDateText gives.
        if (type == u"date") {
            const QString shown = isoDateText(date.trimmed());
            throw refused(serialRefusal(shown.contains(u' ') ? SerialShown::DateAndTime : SerialShown::Date, shown));
        }
        if (type == u"time") {
            SerialShown shown;
            const QString duration = isoDurationText(time.trimmed(), shown);
            throw refused(serialRefusal(shown, duration));
        }
        if (type == u"boolean") {
            if (boolean == u"true" || boolean == u"false")
                return boolean;
            throw refused(QStringLiteral("a boolean '%1'").arg(withoutControls(boolean.left(20))));
        }
        if (type == u"string") {
            // A string-value attribute, when present, is used in place of the paragraphs and is
            // checked against the cell limit on its own.
            if (string.isNull())
                return text;
            if (string.size() > m_limits.cellChars)
                throw tooLong();
            return string;
        }
        throw refused(QStringLiteral("a cell of the unknown type '%1'").arg(withoutControls(type.left(20))));
    }

    // The cell's paragraphs, joined by line breaks, to the cell's end; false
    // as soon as the text is longer than a cell may be.
    bool readCellText(QString &text)
    {
        bool first = true;
        for (auto token = m_part->next(); token != QXmlStreamReader::EndElement; token = m_part->next()) {
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Only text:p elements count as the cell's text; anything else in the cell is skipped
            // whole.
            if (m_part->elementName() != u"p" || m_part->namespaceUri() != textSpace) {
                m_part->skipElement(); // a note, a drawing
                continue;
            }
            if (!first) {
                // The check comes before the line break so that the break itself cannot push the
                // text past cellChars.
                if (text.size() >= m_limits.cellChars)
                    return false;
                text += u'\n';
            }
            first = false;
            if (!readParagraph(text))
                return false;
        }
        return true;
    }

    // The text of the paragraph just begun, as the format has it: blanks
    // run together in the XML are one space, and the spaces, tabs and line
    // breaks of the text itself are elements.
    bool readParagraph(QString &text)
    {
        // End elements deeper than this one close spans within the paragraph; the first one
        // shallower closes the paragraph.
        const int depth = m_part->depth();
        bool blank = false; // the last character taken was a blank of the XML
        const auto append = [&](QChar c, qint64 count) {
            // The count is compared with the room left, not added to the size, so a huge count
            // cannot overflow.
            if (count > m_limits.cellChars - text.size())
                return false;
            text += QString(qsizetype(count), c);
            return true;
        };
        for (;;) {
            const auto token = m_part->next();
            if (token == QXmlStreamReader::EndElement) {
                if (m_part->depth() < depth)
                    return true;
                continue; // the end of a span within it
            }
            if (token == QXmlStreamReader::Characters) {
                for (const QChar c : m_part->characters()) {
                    // A run of XML blanks becomes one space: "a \n  b" gives "a b". A blank at the
                    // start of the paragraph is kept as one space, since blank starts false.
                    const bool isBlank = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
                    if (isBlank && blank)
                        continue;
                    blank = isBlank;
                    if (!append(isBlank ? QChar(u' ') : c, 1))
                        return false;
                }
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = m_part->elementName();
            const bool ofText = m_part->namespaceUri() == textSpace;
            if (ofText && name == u"s") {
                const QString count = m_part->attributeIn(textSpace, u"c");
                bool ok = true;
                // text:s stands for c spaces, one when c is absent: c="3" appends three. A count
                // that is not a number or is negative makes the paragraph fail.
                const qint64 spaces = count.isNull() ? 1 : count.toLongLong(&ok);
                if (!ok || spaces < 0 || !append(u' ', spaces))
                    return false;
                m_part->skipElement();
                // After an explicit space, tab or break, the next XML blank is kept as one space
                // again rather than dropped.
                blank = false;
            } else if (ofText && (name == u"tab" || name == u"line-break")) {
                if (!append(name == u"tab" ? QChar(u'\t') : QChar(u'\n'), 1))
                    return false;
                m_part->skipElement();
                blank = false;
            } else if (ofText && (name == u"note" || name == u"ruby-text")) {
                m_part->skipElement();
            } else if (name == u"annotation") {
                m_part->skipElement();
            }
            // Any other element (a span, a link) holds text of the paragraph.
        }
    }

    const WorkbookLimits m_limits;
    std::unique_ptr<ZipArchive> m_archive;
    std::unique_ptr<XmlPart> m_part;
    QString m_otherSheet;
    // Depth of the table element's content, set once the sheet is found.
    int m_tableDepth = 0;
    bool m_ended = false;
    qint64 m_nextLine = 1; // of the next row the sheet holds
    qint64 m_line = 0;     // of the row being read
    qint64 m_lastLine = 0; // of the last row given
    CsvRow m_repeated;     // a row given again, m_repeats more times
    qint64 m_repeats = 0;
    // Characters the repeated rows stand for, summed over the whole sheet.
    qint64 m_repeatedChars = 0;
    // The first non-empty row; empty until it has been read.
    QStringList m_header;
};

// The archive is bounded by the same limits as its parts: the count of members and the total
// unpacked size.
OdsReader::OdsReader(QByteArray file, const WorkbookLimits &limits)
    : OdsReader(std::make_unique<ZipArchive>(std::move(file), limits.parts, limits.unpackedBytes), limits)
{
}

OdsReader::OdsReader(std::unique_ptr<ZipArchive> archive, const WorkbookLimits &limits)
{
    // Running out of memory while finding the sheet is reported as an EditorError, like any other
    // failure to read the file.
    try {
        m_sheet = std::make_unique<Sheet>(std::move(archive), limits);
    } catch (const std::bad_alloc &) {
        throw EditorError(workbookOutOfMemory());
    }
}

OdsReader::~OdsReader() = default;

QString OdsReader::otherSheet() const
{
    return m_sheet->otherSheet();
}

bool OdsReader::readRow(CsvRow &row)
{
    try {
        // Syntax errors pass on unchanged with their line; only running out of memory is turned
        // into an EditorError here.
        return m_sheet->readRow(row);
    } catch (const CsvSyntaxError &) {
        throw;
    } catch (const std::bad_alloc &) {
        throw EditorError(workbookOutOfMemory());
    }
}
