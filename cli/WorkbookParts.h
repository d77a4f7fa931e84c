#pragma once

#include "cli/Interruption.h"
#include "cli/ZipArchive.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

class FileSystemCalls;

// What the readers of workbooks (.xlsx and .ods) share: their bounds, how a
// workbook's file is opened, and how one XML part of it is read.

// How much a workbook may make the reader unpack and hold. A file that goes
// past any of them is refused with a message: none of them is near what a
// table of mgi's comes to, and together they keep a hostile file from
// filling memory or holding the reader for long. The file is read where its
// directory points, never held whole (a pipe's is, up to fileBytes); a part
// is read as it is unpacked, and no stretch of its XML without the end of
// its markup (a text, blanks, a tag with its attributes, a comment, a
// processing instruction) may be longer than markupBytes, so the XML reader
// never holds more; only the table of shared strings is kept.
struct WorkbookLimits
{
    qint64 fileBytes = qint64(1) << 30;     // the workbook's file
    qint64 parts = 10000;                   // members of its zip archive
    qint64 unpackedBytes = qint64(1) << 30; // what all of them inflate to
    qint64 strings = qint64(1) << 22;       // shared strings
    qint64 stringBytes = qint64(1) << 27;   // their UTF-8, together
    qsizetype cellChars = 1 << 16;          // a cell's text, as a CSV cell's
    qsizetype rowChars = 1 << 22;           // a row's cells, together
    qsizetype markupBytes = 1 << 20;        // a stretch of XML, as above
    int depth = 64;                         // elements within elements
};

// The largest sheet a spreadsheet keeps: Excel's, which the others share.
constexpr qint64 lastSheetRow = 1048576;
constexpr int lastSheetColumn = 16384; // XFD

// The zip archive of the workbook's file open as `fd`, which it takes, of
// which `start`, its first bytes, are read already: a regular file is read
// in place where the archive's directory points, anything else (a pipe)
// read whole first, up to the limit.
std::unique_ptr<ZipArchive> workbookArchive(int fd, QByteArray start, FileSystemCalls &calls,
                                            const WorkbookLimits &limits, const Interruption &interruption);

QString workbookOutOfMemory();

// One XML part of a workbook, read as it is unpacked. Every token goes
// through next(), which holds the depth and refuses a document type
// declaration: no part of a workbook has one, and entities are where XML
// hides its expansions.
class XmlPart
{
public:
    XmlPart(ZipArchive &archive, qint64 member, QString name, const WorkbookLimits &limits);
    ~XmlPart();

    const QString &name() const { return m_name; }

    QXmlStreamReader::TokenType next();

    QStringView elementName() const { return m_xml.name(); }
    QStringView namespaceUri() const { return m_xml.namespaceUri(); }
    QString attribute(const QString &name) const { return m_xml.attributes().value(name).toString(); }
    // The attribute of that local name in the namespace, as an .ods names
    // them ("table:name"), or a null text.
    QString attributeIn(QStringView namespaceUri, QStringView name) const;
    const QXmlStreamAttributes attributes() const { return m_xml.attributes(); }
    QStringView characters() const { return m_xml.text(); }
    int depth() const { return m_depth; }

    // Passes over the rest of the element just begun.
    void skipElement();

    // Appends the text of the element just begun, up to its end; an element
    // inside it is no text. False, with the element not read to its end, as
    // soon as `text` would hold more than `limit` characters: a text too
    // long is not read further.
    bool readText(QString &text, qsizetype limit);

    [[noreturn]] void fail(const QString &reason) const;

    // Thrown by next() when a text is longer than the XML may hold, while a
    // reader of texts says it reads one (so that it refuses it as a cell
    // too long, not as a part too long); the part is read no further.
    struct TextTooLong
    {
    };
    void setReadingText(bool reading) { m_readingText = reading; }

private:
    class Bounded;
    std::unique_ptr<ZipMember> m_member;
    std::unique_ptr<Bounded> m_device;
    QXmlStreamReader m_xml;
    QString m_name;
    int m_depthLimit;
    int m_depth = 0;
    bool m_readingText = false;
};

// A number's value as a cell apply reads: an integer in decimal, whatever
// form the workbook stores it in, else the text as stored, which no number
// field takes.
QString numberCell(const QString &stored);

// A cell's reference from its column and row ("AB12" for 28 and 12).
QString referenceOf(int column, qint64 row);
