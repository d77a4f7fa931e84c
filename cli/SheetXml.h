#pragma once

#include "cli/WorkbookParts.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// The sheet part of a workbook read straight from its bytes, for speed: the
// XML a sheet holds (its rows, their cells, a cell's <v> and <is><t>, the
// five entities and character references) and nothing else. Whatever else
// it meets (a comment, a formula, a prefixed element, bytes of another
// encoding, a row out of order, a stretch longer than the bound...) it does
// not judge: it throws HandOn, and the part is read again from its start by
// the XML reader, which takes it or refuses it in its own words. It never
// holds more than a stretch of markup and a piece of the inflated bytes.
class SheetXml
{
public:
    struct HandOn
    {
    };

    struct Cell
    {
        QString reference, type, style;
        QString stored, inlineText;
        bool hasValue = false;
    };
    struct Row
    {
        QString number;
        std::vector<Cell> cells;
        qsizetype count = 0; // of cells, the rest kept for their buffers
    };

    SheetXml(ZipMember &member, const WorkbookLimits &limits);

    // Reads up to the sheet's data.
    void start();
    // The next row of the data, or false at its end, the part then read and
    // checked to its end.
    bool nextRow(Row &row);

    // How many inflated bytes it has read.
    qint64 bytesRead() const { return m_read; }

private:
    enum class Event { Start, End, Text, Finished };

    Event next();
    void skipElement();
    // Appends the text up to the end of the element just begun.
    void readText(QString &text);
    QStringView attribute(const char *name) const;

    bool fill();
    void decode(QByteArrayView raw, QString &out) const;
    static void assignAscii(QString &out, QByteArrayView raw);
    static void assignView(QString &out, QStringView view);
    static bool isNameStart(char c);
    static bool isNameByte(char c);
    void checkName(QByteArrayView name, bool attribute) const;

    ZipMember &m_member;
    const WorkbookLimits m_limits;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    bool m_eof = false;
    qint64 m_read = 0;
    std::vector<std::string> m_open; // the names of the elements open
    std::vector<std::string> m_prefixes{"xml"};
    bool m_begun = false;
    bool m_rootSeen = false;
    bool m_rootEnded = false;
    bool m_pendingEnd = false; // of an empty element just given as begun

    // The token just read.
    std::string m_name;
    struct Attribute
    {
        std::string name;
        QString value;
    };
    std::vector<Attribute> m_attributes;
    qsizetype m_attributeCount = 0;
    QString m_text;
};
