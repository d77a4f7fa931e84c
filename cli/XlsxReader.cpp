#include "cli/XlsxReader.h"

#include "base/EditorError.h"
#include "base/HexDigits.h"
#include "cli/Escaping.h"
#include "cli/ZipArchive.h"
#include "io/FileErrors.h"
#include "io/FileSystemCalls.h"
#include "io/OpenWithoutWaiting.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cerrno>
#include <cmath>
#include <new>
#include <vector>

namespace {

// The largest sheet a spreadsheet keeps: Excel's, which the others share.
constexpr qint64 lastRow = 1048576;
constexpr int lastColumn = 16384; // XFD

QString outOfMemory()
{
    return QStringLiteral("there is not memory enough to read the workbook");
}

// One XML part of the workbook, read as it is unpacked. Every token goes
// through next(), which holds the depth and refuses a document type
// declaration: no part of a workbook has one, and entities are where XML
// hides its expansions.
class XmlPart
{
public:
    XmlPart(ZipArchive &archive, qint64 member, QString name, int depthLimit)
        : m_device(archive.open(member, name))
        , m_name(std::move(name))
        , m_depthLimit(depthLimit)
    {
        m_xml.setDevice(m_device.get());
    }

    const QString &name() const { return m_name; }

    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            switch (token) {
            case QXmlStreamReader::Invalid: {
                if (!m_device->failure().isEmpty())
                    throw EditorError(m_device->failure());
                QString reason = m_xml.errorString();
                if (reason.endsWith(u'.'))
                    reason.chop(1);
                fail(reason);
            }
            case QXmlStreamReader::DTD:
                fail(QStringLiteral("a document type declaration, which no workbook holds"));
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("an entity no workbook declares"));
            case QXmlStreamReader::StartElement:
                if (++m_depth > m_depthLimit)
                    fail(QStringLiteral("elements nested deeper than %1").arg(m_depthLimit));
                return token;
            case QXmlStreamReader::EndElement:
                --m_depth;
                return token;
            case QXmlStreamReader::EndDocument: {
                // The archive checks a member once it is read to its end.
                char rest[4096];
                while (m_device->read(rest, sizeof rest) > 0) {
                }
                if (!m_device->failure().isEmpty())
                    throw EditorError(m_device->failure());
                return token;
            }
            case QXmlStreamReader::Characters:
                return token;
            default:
                continue;
            }
        }
    }

    QStringView elementName() const { return m_xml.name(); }
    QString attribute(const QString &name) const { return m_xml.attributes().value(name).toString(); }
    const QXmlStreamAttributes attributes() const { return m_xml.attributes(); }
    QStringView characters() const { return m_xml.text(); }
    int depth() const { return m_depth; }

    // Passes over the rest of the element just begun.
    void skipElement()
    {
        const int depth = m_depth;
        while (m_depth >= depth)
            if (next() == QXmlStreamReader::EndDocument)
                fail(QStringLiteral("the part ends inside an element"));
    }

    // Appends the text of the element just begun, up to its end; an element
    // inside it is no text. False, with the element not read to its end, as
    // soon as `text` would hold more than `limit` characters: a text too
    // long is not read further.
    bool readText(QString &text, qsizetype limit)
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::EndElement)
                return true;
            if (token != QXmlStreamReader::Characters)
                fail(QStringLiteral("an element inside a text"));
            const QStringView piece = characters();
            if (piece.size() > limit - text.size())
                return false;
            text += piece;
        }
    }

    [[noreturn]] void fail(const QString &reason) const
    {
        throw EditorError(QStringLiteral("the workbook is damaged: %1, line %2: %3")
                              .arg(m_name)
                              .arg(m_xml.lineNumber())
                              .arg(reason));
    }

private:
    std::unique_ptr<ZipMember> m_device;
    QXmlStreamReader m_xml;
    QString m_name;
    int m_depthLimit;
    int m_depth = 0;
};

// A part's name from a relationship's target: relative to the folder of the
// part the relationship belongs to, or absolute from the archive's root.
QString partName(const QString &sourceFolder, QStringView target)
{
    QStringList parts = target.startsWith(u'/') ? QStringList() : sourceFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString &segment : target.toString().split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"..") {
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
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// The package's name for the relationships of a part.
QString relationshipsOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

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
    qsizetype at = text.indexOf(QStringLiteral("_x"));
    if (at < 0)
        return text;
    QString out;
    qsizetype from = 0;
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
            out += QChar(text.mid(at + 2, 4).toUShort(nullptr, 16));
            from = at + 7;
            at = text.indexOf(QStringLiteral("_x"), from);
        } else {
            at = text.indexOf(QStringLiteral("_x"), at + 1);
        }
    }
    out += QStringView(text).mid(from);
    return out;
}

// A number's value as a cell apply reads: an integer in decimal, whatever
// form the workbook stores it in, else the text as stored, which no number
// field takes.
QString numberCell(const QString &stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // Beyond 2^53 a double no longer holds every integer: the digits would
    // be made up.
    if (ok && std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
        return QString::number(qint64(value));
    return stored;
}

// A cell's column from its reference ("AB12" is 28), or 0.
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z'; ++i) {
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
        if (column > lastColumn)
            return 0;
    }
    if (i == 0 || i == reference.size())
        return 0;
    for (; i < reference.size(); ++i)
        if (!reference[i].isDigit())
            return 0;
    return column;
}

QString referenceOf(int column, qint64 row)
{
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters + QString::number(row);
}

} // namespace

class XlsxReader::Sheet
{
public:
    Sheet(QByteArray file, const WorkbookLimits &limits)
        : m_limits(limits)
        , m_archive(std::move(file), limits.parts, limits.unpackedBytes)
    {
        const QString workbook = workbookPart();
        const auto [sheet, strings] = firstSheetAndStrings(workbook);
        if (!strings.isEmpty() && m_archive.find(strings) >= 0)
            readStrings(strings);
        m_part = openPart(sheet);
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

    bool readRow(CsvRow &row)
    {
        while (!m_ended) {
            const auto token = m_part->next();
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
                readOneRow(row);
            } catch (const CsvSyntaxError &) {
                throw;
            } catch (const EditorError &error) {
                if (!m_inRow)
                    throw; // a row that cannot be named
                throw CsvSyntaxError(m_row, error.message());
            }
            if (row.cells.isEmpty())
                continue; // a row of nothing but empty or formatted cells
            if (m_header.isEmpty())
                m_header = row.cells;
            else if (row.cells.size() < m_header.size())
                row.cells.resize(m_header.size());
            return true;
        }
        return false;
    }

private:
    std::unique_ptr<XmlPart> openPart(const QString &name)
    {
        const qint64 member = m_archive.find(name);
        if (member < 0)
            throw EditorError(QStringLiteral("not a workbook: it has no part %1").arg(withoutControls(name)));
        return std::make_unique<XmlPart>(m_archive, member, withoutControls(name), m_limits.depth);
    }

    // Where the workbook's part is, as the package's relationships say.
    QString workbookPart()
    {
        const QString fallback = QStringLiteral("xl/workbook.xml");
        if (m_archive.find(QStringLiteral("_rels/.rels")) < 0)
            return fallback;
        const auto part = openPart(QStringLiteral("_rels/.rels"));
        for (auto token = part->next(); token != QXmlStreamReader::EndDocument; token = part->next())
            if (token == QXmlStreamReader::StartElement && part->elementName() == u"Relationship"
                && hasType(part->attribute(QStringLiteral("Type")), u"officeDocument") && part->attribute(QStringLiteral("TargetMode")) != u"External")
                return partName(QString(), part->attribute(QStringLiteral("Target")));
        return fallback;
    }

    // The first sheet's part and the shared strings' part (or none).
    std::pair<QString, QString> firstSheetAndStrings(const QString &workbook)
    {
        QString sheetId;
        {
            const auto part = openPart(workbook);
            for (auto token = part->next(); token != QXmlStreamReader::EndDocument && sheetId.isEmpty();
                 token = part->next()) {
                if (token != QXmlStreamReader::StartElement || part->elementName() != u"sheet")
                    continue;
                // The relationship's id is the one attribute "id" of a
                // namespace; the sheet's own number is "sheetId".
                for (const QXmlStreamAttribute &attribute : part->attributes())
                    if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                        sheetId = attribute.value().toString();
                if (sheetId.isEmpty())
                    part->fail(QStringLiteral("a sheet with no relationship"));
            }
        }
        if (sheetId.isEmpty())
            throw EditorError(QStringLiteral("the workbook has no sheet"));

        QString sheet, strings;
        const auto part = openPart(relationshipsOf(workbook));
        for (auto token = part->next(); token != QXmlStreamReader::EndDocument; token = part->next()) {
            if (token != QXmlStreamReader::StartElement || part->elementName() != u"Relationship"
                || part->attribute(QStringLiteral("TargetMode")) == u"External")
                continue;
            const QString target = partName(folderOf(workbook), part->attribute(QStringLiteral("Target")));
            if (part->attribute(QStringLiteral("Id")) == sheetId && sheet.isEmpty())
                sheet = target;
            else if (hasType(part->attribute(QStringLiteral("Type")), u"sharedStrings") && strings.isEmpty())
                strings = target;
        }
        if (sheet.isEmpty())
            throw EditorError(QStringLiteral("the workbook is damaged: its first sheet has no part"));
        return {sheet, strings};
    }

    // The shared strings, one after the other in one text: a table of many
    // short strings costs little more than their characters.
    void readStrings(const QString &name)
    {
        const auto part = openPart(name);
        for (auto token = part->next(); token != QXmlStreamReader::EndDocument; token = part->next()) {
            if (token != QXmlStreamReader::StartElement || part->elementName() != u"si")
                continue;
            if (qint64(m_stringEnds.size()) >= m_limits.strings)
                part->fail(QStringLiteral("more than %1 shared strings").arg(m_limits.strings));
            QString text;
            if (!readRichText(*part, text))
                part->fail(QStringLiteral("a string of more than %1 characters, more than a cell holds")
                               .arg(m_limits.cellChars));
            if (m_strings.size() + text.size() > m_limits.stringChars)
                part->fail(QStringLiteral("the shared strings hold more than %1 characters").arg(m_limits.stringChars));
            m_strings += text;
            m_stringEnds.push_back(m_strings.size());
        }
    }

    // The text of a string element (<si>, <is>): its own <t>, or those of
    // its runs; the phonetic hints (<rPh>) are no part of it. False as soon
    // as it is longer than a cell may be.
    bool readRichText(XmlPart &part, QString &text)
    {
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
        text = unescapedXstring(std::move(text));
        return true;
    }

    QString sharedString(qsizetype index) const
    {
        const qsizetype from = index == 0 ? 0 : m_stringEnds[std::size_t(index - 1)];
        return m_strings.mid(from, m_stringEnds[std::size_t(index)] - from);
    }

    // What messages call a column: its header, else the cell's reference.
    QString keyOf(int column) const
    {
        if (column <= m_header.size() && !m_header[column - 1].trimmed().isEmpty())
            return withoutControls(m_header[column - 1].trimmed());
        return referenceOf(column, m_row);
    }

    void readOneRow(CsvRow &row)
    {
        row.cells.clear();
        m_inRow = false;
        const QString number = m_part->attribute(QStringLiteral("r"));
        qint64 rowNumber = m_row + 1;
        if (!number.isEmpty()) {
            bool ok = false;
            rowNumber = number.toLongLong(&ok);
            if (!ok)
                m_part->fail(QStringLiteral("a row numbered '%1'").arg(withoutControls(number.left(20))));
        }
        if (rowNumber <= m_row || rowNumber > lastRow)
            m_part->fail(QStringLiteral("row %1 after row %2").arg(rowNumber).arg(m_row));
        m_row = rowNumber;
        m_inRow = true;
        row.line = rowNumber;

        int column = 0;
        qsizetype characters = 0;
        for (auto token = m_part->next(); token != QXmlStreamReader::EndElement; token = m_part->next()) {
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (m_part->elementName() != u"c") {
                m_part->skipElement();
                continue;
            }
            const QString reference = m_part->attribute(QStringLiteral("r"));
            const int next = reference.isEmpty() ? column + 1 : columnOfReference(reference);
            if (next == 0)
                m_part->fail(QStringLiteral("a cell named '%1'").arg(withoutControls(reference.left(20))));
            if (next <= column)
                m_part->fail(QStringLiteral("cell %1 after %2").arg(referenceOf(next, m_row), referenceOf(column, m_row)));
            if (next > lastColumn)
                m_part->fail(QStringLiteral("a cell past the last column"));
            column = next;
            // The user's notes are no part of the table: what a cell holds
            // there (a date, a formula) is not read.
            if (column <= m_header.size() && m_header[column - 1].trimmed().startsWith(u'#')) {
                m_part->skipElement();
                continue;
            }
            QString value = readCell(column);
            if (value.isEmpty())
                continue;
            characters += value.size();
            if (characters > m_limits.rowChars)
                throw CsvSyntaxError(m_row, QStringLiteral("the row holds more than %1 characters").arg(m_limits.rowChars));
            if (row.cells.size() < column)
                row.cells.resize(column);
            row.cells[column - 1] = std::move(value);
        }
    }

    // The cell just begun, as text.
    QString readCell(int column)
    {
        const QString type = m_part->attribute(QStringLiteral("t"));
        QString stored, inline_;
        bool hasValue = false, hasFormula = false;
        const auto refused = [&](const QString &what) {
            return CsvSyntaxError(m_row, QStringLiteral("%1: %2").arg(keyOf(column), what));
        };
        const auto tooLong = [&] {
            return refused(QStringLiteral("the cell holds more than %1 characters").arg(m_limits.cellChars));
        };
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
        // An empty value of a formula is none saved, unless the formula gives
        // text: openpyxl writes <v></v> for a formula it cannot work out.
        if (hasFormula && (!hasValue || (stored.isEmpty() && type != u"str" && type != u"inlineStr")))
            throw refused(QStringLiteral("a formula with no value saved; apply takes values, not formulas"));
        if (type == u"inlineStr")
            return inline_;
        if (type == u"s") {
            bool ok = false;
            const qsizetype index = stored.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qsizetype(m_stringEnds.size()))
                throw refused(QStringLiteral("no shared string '%1'").arg(withoutControls(stored.left(20))));
            return sharedString(index);
        }
        if (type == u"str")
            return unescapedXstring(stored);
        if (type == u"b") {
            if (stored.trimmed() == u"1")
                return QStringLiteral("true");
            if (stored.trimmed() == u"0")
                return QStringLiteral("false");
            throw refused(QStringLiteral("a boolean '%1'").arg(withoutControls(stored.left(20))));
        }
        if (type == u"e")
            throw refused(QStringLiteral("an error value, %1, where the table had a value")
                              .arg(withoutControls(stored.left(20))));
        if (type == u"d")
            throw refused(QStringLiteral("a date, which no cell of the table holds"));
        if (!type.isEmpty() && type != u"n")
            throw refused(QStringLiteral("a cell of the unknown type '%1'").arg(withoutControls(type.left(20))));
        if (stored.trimmed().isEmpty())
            return QString();
        return numberCell(stored.trimmed());
    }

    const WorkbookLimits m_limits;
    ZipArchive m_archive;
    QString m_strings;
    std::vector<qsizetype> m_stringEnds;
    std::unique_ptr<XmlPart> m_part;
    bool m_inData = false;
    bool m_ended = false;
    qint64 m_row = 0;      // the number of the row being read, or of the last
    bool m_inRow = false;  // whether that row's number is known good
    QStringList m_header;
};

QByteArray readWorkbookFile(const QString &path, qint64 limit)
{
    FileSystemCalls &calls = FileSystemCalls::system();
    const int fd = openForReading(QFile::encodeName(path).constData(), calls);
    if (fd < 0)
        throw EditorError(fileErrorMessage(errno));
    QByteArray bytes;
    try {
        constexpr qsizetype chunk = 1 << 20;
        for (;;) {
            const qsizetype at = bytes.size();
            bytes.resize(at + chunk);
            const ssize_t n = calls.read(fd, bytes.data() + at, size_t(chunk));
            const int error = errno;
            bytes.resize(at + std::max<qsizetype>(n, 0));
            if (n < 0 && error == EINTR)
                continue;
            if (n < 0) {
                calls.close(fd);
                throw EditorError(fileErrorMessage(error));
            }
            if (n == 0)
                break;
            if (bytes.size() > limit) {
                calls.close(fd);
                throw EditorError(QStringLiteral("the workbook is larger than %1 MiB, more than any table mgi reads")
                                      .arg(limit >> 20));
            }
        }
    } catch (const std::bad_alloc &) {
        calls.close(fd);
        throw EditorError(outOfMemory());
    }
    if (calls.close(fd) != 0)
        throw EditorError(fileErrorMessage(errno));
    return bytes;
}

XlsxReader::XlsxReader(QByteArray file, const WorkbookLimits &limits)
{
    try {
        m_sheet = std::make_unique<Sheet>(std::move(file), limits);
    } catch (const std::bad_alloc &) {
        throw EditorError(outOfMemory());
    }
}

XlsxReader::~XlsxReader() = default;

bool XlsxReader::readRow(CsvRow &row)
{
    try {
        return m_sheet->readRow(row);
    } catch (const std::bad_alloc &) {
        throw EditorError(outOfMemory());
    }
}
