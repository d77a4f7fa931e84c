#include "cli/TableReader.h"

#include "base/EditorError.h"
#include "cli/OdsReader.h"
#include "cli/Printing.h"
#include "cli/XlsxReader.h"
#include "io/FileErrors.h"
#include "io/FileSystemCalls.h"

#include <cerrno>
#include <cstring>

namespace {

class CsvTableReader : public TableReader
{
public:
    explicit CsvTableReader(std::unique_ptr<CsvInput> input) : m_reader(std::move(input)) {}

    bool readRow(CsvRow &row) override { return m_reader.readRow(row); }
    bool isWorkbook() const override { return false; }

private:
    CsvReader m_reader;
};

// The first bytes of the file, enough to tell what it holds: a pipe may give
// them a few at a time.
QByteArray firstBytes(int fd, FileSystemCalls &calls, const Interruption &interruption)
{
    constexpr qsizetype enough = 4096;
    QByteArray start;
    while (start.size() < enough) {
        if (interruption)
            interruption();
        const qsizetype at = start.size();
        start.resize(enough);
        const ssize_t n = calls.read(fd, start.data() + at, size_t(enough - at));
        const int error = errno;
        start.resize(at + std::max<ssize_t>(n, 0));
        if (n < 0 && error == EINTR)
            continue;
        if (n < 0)
            throw EditorError(fileErrorMessage(error));
        if (n == 0 || start.size() >= 8)
            break;
    }
    return start;
}

bool isOdsName(const QString &path)
{
    return path.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive);
}

// Why the file is no table, and what to save it as instead, or nothing.
QString noTable(QByteArrayView start)
{
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return QStringLiteral("an Excel 97 workbook: save it as .xlsx or .ods");
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        return QStringLiteral("a text in UTF-16: save it as CSV in UTF-8, .xlsx or .ods");
    // A text holds no control character but its blanks and line ends (a
    // DOS end-of-file mark at most): other binary files do, in their first
    // bytes. A text with a NUL further on, or bytes that are no UTF-8, is
    // one the CSV reader names the line of.
    for (const char c : start.first(std::min<qsizetype>(start.size(), 16)))
        if ((c >= 0 && c < 0x09) || (c > 0x0D && c < 0x20 && c != 0x1A))
            return QStringLiteral("not a table: the file holds bytes that are no text; "
                                  "save the table as CSV (UTF-8), .xlsx or .ods");
    return {};
}

} // namespace

bool isWorkbookName(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) || isOdsName(path);
}

std::unique_ptr<TableReader> openTable(const QString &path, const Interruption &interruption)
{
    FileSystemCalls &calls = FileSystemCalls::system();
    const int fd = openTableFile(path == u"-" ? standardInputPath() : path, calls);
    QByteArray start;
    try {
        start = firstBytes(fd, calls, interruption);
    } catch (...) {
        calls.close(fd);
        throw;
    }
    if (ZipArchive::isZip(start)) {
        const WorkbookLimits limits;
        std::unique_ptr<ZipArchive> archive = workbookArchive(fd, std::move(start), calls, limits, interruption);
        if (isOpenDocument(*archive))
            return std::make_unique<OdsReader>(std::move(archive), limits);
        return std::make_unique<XlsxReader>(std::move(archive), limits);
    }
    if (QString reason = noTable(start); !reason.isEmpty() || isWorkbookName(path)) {
        calls.close(fd);
        if (reason.isEmpty())
            reason = QStringLiteral("not a workbook: the file is no zip archive");
        throw EditorError(reason);
    }
    return std::make_unique<CsvTableReader>(csvDescriptorInput(fd, std::move(start), calls, interruption));
}

QString tableShownAs(const QString &path, const TableReader &reader)
{
    const QString sheet = reader.otherSheet();
    return sheet.isEmpty() ? path : QStringLiteral("%1 (sheet %2)").arg(path, sheet);
}
