#include "cli/TableReader.h"

#include "cli/XlsxReader.h"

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

} // namespace

bool isWorkbookName(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

std::unique_ptr<TableReader> openTable(const QString &path)
{
    if (isWorkbookName(path))
        return std::make_unique<XlsxReader>(readWorkbookFile(path));
    return std::make_unique<CsvTableReader>(csvFileInput(path == u"-" ? QStringLiteral("/dev/stdin") : path));
}
