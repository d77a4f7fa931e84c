/*
 * Opens a workbook's zip archive from a file descriptor and reads its XML parts within fixed
 * bounds. A regular file is read in place; anything else is first read whole, in chunks, up to a
 * limit. XmlPart puts the unpacked bytes of a member through Bounded, a device that follows the
 * state of the markup byte by byte. Bounded stops feeding QXmlStreamReader once a stretch without
 * a markup end grows past markupBytes. next() then sorts the reader's Invalid token into an
 * interruption, a failure of the member, a text too long, a part too long or damaged XML.
 * numberCell and referenceOf turn stored values and positions into the forms the cells are
 * reported in.
 */
#include "cli/WorkbookParts.h"

#include "base/EditorError.h"
#include "io/FileErrors.h"
#include "io/FileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/stat.h>

QString workbookOutOfMemory()
{
    return QStringLiteral("there is not memory enough to read the workbook");
}

namespace {

QString tooLarge(qint64 limit)
{
    // The limit is shown in MiB: 1 << 30 shows as 1024.
    return QStringLiteral("the workbook is larger than %1 MiB, more than any table mgi reads").arg(limit >> 20);
}

} // namespace

// Appends chunks of 64 KiB to `bytes` (the first bytes, already read) until a read gives nothing.
QByteArray readWholeFile(int fd, FileSystemCalls &calls, QByteArray bytes, qint64 limit,
                         const Interruption &interruption)
{
    constexpr qsizetype chunk = 1 << 16;
    for (;;) {
        // The interruption is called before each chunk, so that even a slow pipe is checked as it
        // is read.
        if (interruption)
            interruption();
        // The size is checked before each read, and a read that gives nothing leaves it unchanged.
        // So the bytes returned never pass `limit`: a file of exactly `limit` bytes is read whole,
        // and one byte more is refused on the next pass.
        if (bytes.size() > limit)
            throw EditorError(tooLarge(limit));
        const qsizetype at = bytes.size();
        // The array grows by a chunk for the read to fill, and is cut back to what was read. A
        // failed read leaves it as it was before.
        bytes.resize(at + chunk);
        const ssize_t n = calls.read(fd, bytes.data() + at, size_t(chunk));
        // errno is kept at once, because resize() may change it before it is looked at.
        const int error = errno;
        bytes.resize(at + std::max<qsizetype>(n, 0));
        // A read cut short by a signal is tried again.
        if (n < 0 && error == EINTR)
            continue;
        if (n < 0)
            throw EditorError(fileErrorMessage(error));
        if (n == 0)
            return bytes;
    }
}

std::unique_ptr<ZipArchive> workbookArchive(int fd, QByteArray start, FileSystemCalls &calls,
                                            const WorkbookLimits &limits, const Interruption &interruption)
{
    struct stat info = {};
    // When fstat fails, or the descriptor is a pipe or other non-regular file, the bytes are read
    // whole below instead.
    if (calls.fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A regular file too large is refused before any of it is read. The descriptor is closed
        // first, because this function owns it.
        if (info.st_size > limits.fileBytes) {
            calls.close(fd);
            throw EditorError(tooLarge(limits.fileBytes));
        }
        return std::make_unique<ZipArchive>(fd, qint64(info.st_size), calls, limits.parts, limits.unpackedBytes,
                                            interruption);
    }
    QByteArray bytes;
    try {
        bytes = readWholeFile(fd, calls, std::move(start), limits.fileBytes, interruption);
    } catch (...) {
        calls.close(fd);
        throw;
    }
    // A close that fails after a full read still refuses the workbook.
    if (calls.close(fd) != 0)
        throw EditorError(fileErrorMessage(errno));
    return std::make_unique<ZipArchive>(std::move(bytes), limits.parts, limits.unpackedBytes, interruption);
}

// The part's bytes on their way to the XML reader, watched for a stretch
// without the end of its markup longer than the limit: the XML reader holds
// a text, a tag or a comment whole before it gives it, and a small file can
// unpack into a comment of a gigabyte.
class XmlPart::Bounded : public QIODevice
{
public:
    // Unbuffered: each read of the XML reader reaches readData() directly, and QIODevice holds no
    // bytes of its own ahead of the watch.
    Bounded(ZipMember &member, qsizetype limit) : m_member(member), m_limit(limit)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // Sequential, because a member is read only forward as it is unpacked.
    bool isSequential() const override { return true; }
    const QString &failure() const { return m_failure; }
    // Whether it failed on a text too long.
    bool inText() const { return !m_failure.isEmpty() && m_state == State::Text; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        // Once a stretch is refused, every later read fails, so the XML reader sees an error and
        // gives Invalid.
        if (!m_failure.isEmpty())
            return -1;
        const qint64 n = m_member.read(data, size);
        if (n <= 0)
            return n;
        // The bytes before the stretch too long are given, so that what
        // stands before it is read as it would be without it.
        const qint64 good = watch(data, n);
        // When the stretch too long starts inside this chunk and bytes come before it, those bytes
        // are given now and the failure comes on the next read. With no bytes before it, the read
        // fails at once.
        return m_failure.isEmpty() || good > 0 ? good : -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Where the byte stream stands in XML markup. Open follows '<'; Quoted is an attribute value
    // in a tag; Bang and BangDash follow "<!" and "<!-"; CommentDash and CommentDashes have seen
    // one and two dashes; InstructionEnd has seen '?'; DataBracket and DataBrackets have seen ']'
    // and "]]"; Declaration is any other "<!" form.
    enum class State {
        Text,
        Open,
        Tag,
        Quoted,
        Bang,
        BangDash,
        Comment,
        CommentDash,
        CommentDashes,
        Instruction,
        InstructionEnd,
        Data,
        DataBracket,
        DataBrackets,
        Declaration
    };

    // How many of the bytes come before a stretch too long (all when none).
    qint64 watch(const char *data, qint64 size)
    {
        const char *const end = data + size;
        for (const char *at = data; at < end; ++at) {
            const char c = *at;
            if (m_state == State::Text) {
                // Most of a part is text and tags: find their ends at once.
                const char *stop = static_cast<const char *>(std::memchr(at, '<', size_t(end - at)));
                const char *upTo = stop ? stop : end;
                countLines(at, upTo);
                // m_run counts the text from its start, even over several reads. With a limit of 1
                // MiB, m_run at 10 and 2 MiB to go, the bytes given are the 1 MiB minus 10 that
                // still fit.
                if (m_run + (upTo - at) > m_limit) {
                    refuse();
                    return at + (m_limit - m_run) - data;
                }
                m_run += upTo - at;
                if (!stop)
                    return size;
                // `at` is left on the '<', and the loop's ++at moves past it. m_run starts at 1
                // because the '<' itself belongs to the markup.
                at = stop;
                m_state = State::Open;
                m_run = 1;
                continue;
            }
            // Inside markup, newlines are counted byte by byte, for the line of a refusal.
            if (c == '\n')
                ++m_lines;
            // Every byte of markup counts toward the limit, from its '<' to its '>'. The bytes
            // given are those before this one.
            if (++m_run > m_limit) {
                refuse();
                return at - data;
            }
            switch (m_state) {
            // Text is handled above the switch and never reaches it.
            case State::Text:
                break;
            case State::Open:
                m_state = c == '!' ? State::Bang : c == '?' ? State::Instruction : State::Tag;
                if (m_state == State::Tag)
                    tagByte(c);
                break;
            case State::Tag:
                tagByte(c);
                break;
            case State::Quoted:
                if (c == m_quote)
                    m_state = State::Tag;
                break;
            case State::Bang:
                // "<![" is taken as the start of a CDATA section without looking at what follows.
                // Any other "<!" that is not "<!--" is a declaration.
                m_state = c == '-' ? State::BangDash : c == '[' ? State::Data : State::Declaration;
                break;
            case State::BangDash:
                m_state = c == '-' ? State::Comment : State::Declaration;
                break;
            case State::Comment:
                if (c == '-')
                    m_state = State::CommentDash;
                break;
            case State::CommentDash:
                m_state = c == '-' ? State::CommentDashes : State::Comment;
                break;
            // "-->" ends a comment; after "--", more dashes keep it waiting for '>'.
            case State::CommentDashes:
                if (c == '>')
                    endMarkup();
                else if (c != '-')
                    m_state = State::Comment;
                break;
            case State::Instruction:
                if (c == '?')
                    m_state = State::InstructionEnd;
                break;
            // "?>" ends a processing instruction; a run of '?' keeps it waiting for '>'.
            case State::InstructionEnd:
                if (c == '>')
                    endMarkup();
                else if (c != '?')
                    m_state = State::Instruction;
                break;
            case State::Data:
                if (c == ']')
                    m_state = State::DataBracket;
                break;
            case State::DataBracket:
                m_state = c == ']' ? State::DataBrackets : State::Data;
                break;
            // "]]>" ends a CDATA section; a run of ']' keeps it waiting for '>'.
            case State::DataBrackets:
                if (c == '>')
                    endMarkup();
                else if (c != ']')
                    m_state = State::Data;
                break;
            // A declaration ends at its first '>'.
            case State::Declaration:
                if (c == '>')
                    endMarkup();
                break;
            }
        }
        return size;
    }

    void tagByte(char c)
    {
        // A quote starts an attribute value, so a '>' inside it does not end the tag; only the
        // same quote character closes it again.
        if (c == '"' || c == '\'') {
            m_quote = c;
            m_state = State::Quoted;
        } else if (c == '>') {
            endMarkup();
        }
    }

    void endMarkup()
    {
        // m_run goes back to zero, so the text that follows is counted from its own start.
        m_state = State::Text;
        m_run = 0;
    }

    void countLines(const char *from, const char *to)
    {
        for (const char *at = from; (at = static_cast<const char *>(std::memchr(at, '\n', size_t(to - at)))); ++at)
            ++m_lines;
    }

    void refuse()
    {
        QString what;
        switch (m_state) {
        case State::Text:
            what = QStringLiteral("a text or blanks");
            break;
        case State::Open:
        case State::Tag:
        case State::Quoted:
            what = QStringLiteral("a tag and its attributes");
            break;
        case State::Comment:
        case State::CommentDash:
        case State::CommentDashes:
        case State::Bang:
        case State::BangDash:
            what = QStringLiteral("a comment");
            break;
        case State::Instruction:
        case State::InstructionEnd:
            what = QStringLiteral("a processing instruction");
            break;
        case State::Data:
        case State::DataBracket:
        case State::DataBrackets:
            what = QStringLiteral("a CDATA section");
            break;
        case State::Declaration:
            what = QStringLiteral("a declaration");
            break;
        }
        // m_lines counts newlines seen, so the first line is 1. The limit is shown in KiB: 1 << 20
        // shows as 1024.
        m_failure = QStringLiteral("line %1: %2 longer than %3 KiB, more than any cell of a table needs")
                        .arg(m_lines + 1)
                        .arg(what)
                        .arg(m_limit >> 10);
    }

    ZipMember &m_member;
    const qsizetype m_limit;
    State m_state = State::Text;
    char m_quote = 0;
    // Bytes since the last end of markup, including the '<' when inside markup.
    qsizetype m_run = 0;
    qint64 m_lines = 0;
    QString m_failure;
};

// m_member is declared before m_device, so it is already open when Bounded is made from it.
XmlPart::XmlPart(ZipArchive &archive, qint64 member, QString name, const WorkbookLimits &limits)
    : m_member(archive.open(member, name)),
      m_device(std::make_unique<Bounded>(*m_member, limits.markupBytes)),
      m_name(std::move(name)),
      m_depthLimit(limits.depth)
{
    m_xml.setDevice(m_device.get());
}

XmlPart::~XmlPart() = default;

QXmlStreamReader::TokenType XmlPart::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        // The causes are checked in order: an interruption, a failure of the member, a text too
        // long while readText() reads one, any other refusal of Bounded, and only then the XML
        // reader's own error.
        case QXmlStreamReader::Invalid: {
            m_member->rethrowInterruption();
            if (!m_member->failure().isEmpty())
                throw EditorError(m_member->failure());
            if (m_device->inText() && m_readingText)
                throw TextTooLong();
            if (!m_device->failure().isEmpty())
                throw EditorError(QStringLiteral("the workbook is refused: %1, %2").arg(m_name, m_device->failure()));
            QString reason = m_xml.errorString();
            // The reader's message loses its final period, because fail() puts it at the end of a
            // sentence of its own.
            if (reason.endsWith(u'.'))
                reason.chop(1);
            fail(reason);
        }
        // fail() never returns, so no case falls into the next.
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("a document type declaration, which no workbook holds"));
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("an entity no workbook declares"));
        case QXmlStreamReader::StartElement:
            // Depth rises on each start. With the limit of 64, the 65th element nested is refused.
            if (++m_depth > m_depthLimit)
                fail(QStringLiteral("elements nested deeper than %1").arg(m_depthLimit));
            return token;
        case QXmlStreamReader::EndElement:
            --m_depth;
            return token;
        case QXmlStreamReader::EndDocument: {
            // The archive checks a member once it is read to its end.
            char rest[4096];
            // The bytes after the document's end are read and thrown away, so that the member
            // reaches its end and is checked.
            while (m_member->read(rest, sizeof rest) > 0) {
            }
            m_member->rethrowInterruption();
            if (!m_member->failure().isEmpty())
                throw EditorError(m_member->failure());
            return token;
        }
        case QXmlStreamReader::Characters:
            return token;
        // Every other token is passed over and never given to callers, such as the start of the
        // document, comments and processing instructions.
        default:
            continue;
        }
    }
}

QString XmlPart::attributeIn(QStringView namespaceUri, QStringView name) const
{
    // Both the local name and the namespace URI must match, so a name alone in another namespace
    // is not taken.
    for (const QXmlStreamAttribute &attribute : m_xml.attributes())
        if (attribute.name() == name && attribute.namespaceUri() == namespaceUri)
            return attribute.value().toString();
    return {};
}

void XmlPart::skipElement()
{
    // The element just begun is already counted in m_depth. The loop ends when its own end brings
    // the depth below it; begun at depth 3, it reads until depth 2.
    const int depth = m_depth;
    while (m_depth >= depth)
        if (next() == QXmlStreamReader::EndDocument)
            fail(QStringLiteral("the part ends inside an element"));
}

bool XmlPart::readText(QString &text, qsizetype limit)
{
    for (;;) {
        QXmlStreamReader::TokenType token;
        try {
            // The flag is set only around next(), so a text too long is reported as TextTooLong
            // only while a text is read.
            setReadingText(true);
            token = next();
            setReadingText(false);
        } catch (const TextTooLong &) {
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            return true;
        if (token != QXmlStreamReader::Characters)
            fail(QStringLiteral("an element inside a text"));
        const QStringView piece = characters();
        // The room left is compared instead of the sum. With a limit of 65536, a text of 65000 and
        // a piece of 600, this returns false without appending.
        if (piece.size() > limit - text.size())
            return false;
        text += piece;
    }
}

void XmlPart::fail(const QString &reason) const
{
    // The message gives the part's name and the XML reader's current line.
    throw EditorError(
        QStringLiteral("the workbook is damaged: %1, line %2: %3").arg(m_name).arg(m_xml.lineNumber()).arg(reason));
}

// One to fifteen digits, with no leading zero except in "0" itself, stay as they are: fifteen
// digits are always below 2^53. "007" and "1E3" go on to the parse.
QString numberCell(const QString &stored)
{
    // Most cells hold a whole number as it is written: it is its own form.
    if (!stored.isEmpty() && stored.size() <= 15 && (stored[0] != u'0' || stored.size() == 1)
        && std::all_of(stored.begin(), stored.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return stored;
    // "1.5E3" parses to 1500 and gives "1500"; "12.5", "abc" or a value past 2^53 give the stored
    // text.
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // Beyond 2^53 a double no longer holds every integer: the digits would
    // be made up.
    if (ok && std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
        return QString::number(qint64(value));
    return stored;
}

QString referenceOf(int column, qint64 row)
{
    QString letters;
    // Letters in base 26 without a zero: for 28, (28 - 1) % 26 gives 'B' and leaves 1, then 0
    // gives 'A', so "AB". A column of 0 gives the row's digits alone.
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters + QString::number(row);
}
