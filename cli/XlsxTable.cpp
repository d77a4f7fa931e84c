#include "cli/XlsxTable.h"

#include "base/EditorError.h"
#include "base/HexDigits.h"
#include "cli/Appending.h"
#include "cli/Escaping.h"
#include "cli/ShownRecord.h"
#include "cli/TableCells.h"
#include "io/FileErrors.h"
#include "lists/CodedLists.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <xlsxwriter.h>

namespace {

const char *const tableSheet = "Table";
const char *const listsSheet = "Lists";

// Wide enough to read a cell, not so wide that a long one hides the others.
constexpr int narrowest = 6;
constexpr int widest = 40;
constexpr int bytesWidth = 24; // 800 digits are for apply, not for reading

// The rows are deflated in pieces of about this many bytes of XML.
constexpr qsizetype piece = qsizetype(1) << 20;

QByteArray columnLetters(int column)
{
    QByteArray letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(char('A' + (n - 1) % 26));
    return letters;
}

// A text cell's text, as the workbook holds it. Its readers take "_x0041_"
// for the character it names (the form the library writes control
// characters in), so a name that holds such a run literally has its "_"
// written so too.
void keepLiteralEscapes(QByteArray &text)
{
    static const auto isHex = [](char c) { return isHexDigit(quint8(c)); };
    for (qsizetype at = text.indexOf("_x"); at >= 0; at = text.indexOf("_x", at + 1)) {
        if (at + 6 < text.size() && text[at + 6] == '_' && isHex(text[at + 2]) && isHex(text[at + 3])
            && isHex(text[at + 4]) && isHex(text[at + 5])) {
            text.insert(at + 1, "x005F_");
            at += 6;
        }
    }
}

QString libraryMessage(int error)
{
    return QString::fromUtf8(lxw_strerror(lxw_error(error)));
}

} // namespace

XlsxTableWriter::XlsxTableWriter(const QString &path, const Names *names)
    : m_names(names),
      m_path(path),
      m_frame(QDir::tempPath() + QStringLiteral("/mgi-book-XXXXXX.xlsx"))
{
    try {
        begin();
    } catch (const EditorError &) {
        if (m_workbook)
            lxw_workbook_free(std::exchange(m_workbook, nullptr));
        throw;
    }
}

void XlsxTableWriter::begin()
{
    if (!m_frame.open())
        throw EditorError(fileErrorMessage(errno ? errno : EIO));
    m_rows = std::make_unique<DeflatedPieces>();
    const QByteArray file = QFile::encodeName(m_frame.fileName());
    QByteArray folder = QFile::encodeName(QDir::tempPath());
    errno = 0;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    m_workbook = workbook_new_opt(file.constData(), &options);
    if (!m_workbook)
        throw EditorError(fileErrorMessage(ENOMEM));
    m_table = workbook_add_worksheet(m_workbook, tableSheet);
    lxw_worksheet *lists = workbook_add_worksheet(m_workbook, listsSheet);
    // In constant-memory mode each sheet's rows go to a file of their own
    // as they are written: a sheet that cannot have one is made of nothing.
    if (!m_table || !lists || !m_table->optimize_tmpfile || !lists->optimize_tmpfile)
        throw EditorError(fileErrorMessage(errno ? errno : EIO));
    worksheet_hide(lists);
    worksheet_activate(m_table);

    m_text = workbook_add_format(m_workbook);
    // The built-in text format, "@", which every reader knows by its number.
    constexpr int textFormat = 49;
    format_set_num_format_index(m_text, textFormat);
    m_header = workbook_add_format(m_workbook);
    format_set_num_format_index(m_header, textFormat);
    format_set_bold(m_header);

    const QStringList header = QStringList{QStringLiteral("File")} + tableKeys() + QStringList{QStringLiteral("Bytes")};
    m_widths.assign(std::size_t(header.size()), narrowest);
    for (int column = 0; column < header.size(); ++column) {
        const QByteArray key = header[column].toUtf8();
        check(worksheet_write_string(m_table, 0, lxw_col_t(column), key.constData(), m_header));
        // The filter's button takes room beside the key.
        m_widths[std::size_t(column)] = std::max(narrowest, int(key.size()) + 3);
    }
    worksheet_freeze_panes(m_table, 1, 0);
    writeLists();
    m_textStyle = QByteArray::number(lxw_format_get_xf_index(m_text));
    for (int column = 0; column < header.size(); ++column)
        m_columnLetters.push_back(columnLetters(column));
}

XlsxTableWriter::~XlsxTableWriter()
{
    // A workbook given up is freed with its temporary files, and no file
    // is written of it.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void XlsxTableWriter::check(int error) const
{
    if (error != LXW_NO_ERROR)
        throw EditorError(libraryMessage(error));
}

// Every line a coded list offers, one list a column below its key, in the
// cells a code cell takes: picking one writes what the table itself writes.
void XlsxTableWriter::writeLists()
{
    lxw_worksheet *lists = workbook_get_worksheet_by_name(m_workbook, listsSheet);
    const auto all = codedLists();
    m_listRows.assign(all.size(), 0);
    std::vector<LineRange> ranges(all.size());
    qint64 longest = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QByteArray key = all[i].recordField().name().toUtf8();
        check(worksheet_write_string(lists, 0, lxw_col_t(i), key.constData(), m_header));
        if (!m_names)
            continue;
        ranges[i] = fillRange(all[i], m_names->shown.markers());
        if (!ranges[i].isEmpty()) {
            m_listRows[i] = int(std::min<qint64>(ranges[i].last - ranges[i].first + 1, LXW_ROW_MAX - 1));
            longest = std::max<qint64>(longest, m_listRows[i]);
        }
    }
    // The sheet is written row by row, as constant memory wants it.
    for (qint64 row = 0; row < longest; ++row)
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (row >= m_listRows[i])
                continue;
            const QString &line = m_names->lines.line(ranges[i].first + row);
            QByteArray cell = escaped(line).toUtf8();
            keepLiteralEscapes(cell);
            check(worksheet_write_string(lists, lxw_row_t(row + 1), lxw_col_t(i), cell.constData(), m_text));
        }
    for (std::size_t i = 0; i < all.size(); ++i)
        worksheet_set_column(lists, lxw_col_t(i), lxw_col_t(i), widest, m_text);
}

void XlsxTableWriter::beginCell(int column)
{
    m_piece += "<c r=\"";
    m_piece += m_columnLetters[std::size_t(column)];
    m_piece += m_rowNumber;
    m_piece += '"';
}

// A text cell as the library writes one: an empty one blank in its format,
// the others inline, control characters as "_xHHHH_" and the blanks at
// either end kept.
void XlsxTableWriter::writeText(int column, QByteArray utf8)
{
    keepLiteralEscapes(utf8);
    beginCell(column);
    m_piece += " s=\"";
    m_piece += m_textStyle;
    if (utf8.isEmpty()) {
        m_piece += "\"/>";
        return;
    }
    m_piece += "\" t=\"inlineStr\"><is><t";
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (isBlank(utf8.front()) || isBlank(utf8.back()))
        m_piece += " xml:space=\"preserve\"";
    m_piece += '>';
    // Runs of plain bytes go in whole: the sheet is most of the work.
    const auto isSpecial = [](char c) {
        return c == '&' || c == '<' || c == '>' || (uchar(c) < 0x20 && c != '\t' && c != '\n');
    };
    const char *at = utf8.constData();
    const char *const end = at + utf8.size();
    while (at < end) {
        const char *run = std::find_if(at, end, isSpecial);
        m_piece.append(at, run - at);
        if (run == end)
            break;
        switch (*run) {
        case '&':
            m_piece += "&amp;";
            break;
        case '<':
            m_piece += "&lt;";
            break;
        case '>':
            m_piece += "&gt;";
            break;
        default: {
            static const char digits[] = "0123456789ABCDEF";
            const char escape[] = {'_', 'x', '0', '0', digits[uchar(*run) >> 4], digits[uchar(*run) & 15], '_'};
            m_piece.append(escape, sizeof escape);
        }
        }
        at = run + 1;
    }
    m_piece += "</t></is></c>";
    int &width = m_widths[std::size_t(column)];
    width = std::max(width, int(std::min<qsizetype>(utf8.size(), widest)));
}

// Each field's cell, as the CSV's cells read it, typed.
struct XlsxTableWriter::RowForm
{
    XlsxTableWriter &writer;
    int column;

    void number(qint64 value) const
    {
        writer.beginCell(column);
        writer.m_piece += "><v>";
        const qsizetype at = writer.m_piece.size();
        appendDecimal(writer.m_piece, value);
        int &width = writer.m_widths[std::size_t(column)];
        width = std::max(width, int(writer.m_piece.size() - at));
        writer.m_piece += "</v></c>";
    }
    void text(const QString &text) const
    {
        QByteArray &cell = writer.m_scratch;
        cell.truncate(0);
        appendEscapedUtf8(cell, text);
        writer.writeText(column, cell);
    }
    void choice(std::optional<int> choice, std::span<const char *const> names) const
    {
        // None is an empty cell, as in the CSV.
        if (choice)
            writer.writeText(column, names[std::size_t(*choice)]);
    }
    void yesNo(bool checked) const { writer.writeText(column, checked ? "true" : "false"); }
    void code(const CodedList &list, quint8 code, const QString *line) const
    {
        QByteArray &cell = writer.m_codeCells(list, code);
        if (cell.isNull())
            cell = codeCell(list, code, line).toUtf8();
        writer.writeText(column, cell);
    }
};

void XlsxTableWriter::appendRow(const QString &file, const ItemRecord &record)
{
    if (m_row + 1 >= LXW_ROW_MAX)
        throw EditorError(QStringLiteral("a workbook's sheet holds at most %1 records").arg(LXW_ROW_MAX - 1));
    ++m_row;
    m_rowNumber = QByteArray::number(m_row + 1);
    m_piece += "<row r=\"";
    m_piece += m_rowNumber;
    m_piece += "\">";
    int column = 0;
    m_scratch = file.toUtf8();
    writeText(column++, m_scratch);
    for (const RecordField *field : fieldsInWindowOrder())
        visitShown(*field, record, m_names, RowForm{*this, column++});
    m_scratch.truncate(0);
    appendBytesCell(m_scratch, record);
    writeText(column, m_scratch);
    m_piece += "</row>";
    if (m_piece.size() >= piece) {
        m_rows->append(std::exchange(m_piece, QByteArray()));
        m_piece.reserve(piece + (piece >> 3));
    }
}

void XlsxTableWriter::finish()
{
    const int lastColumn = int(m_widths.size()) - 1;
    // The text format is the columns' own, so that a row a user adds keeps
    // its names as typed; the cells carry it as well, since a cell's own
    // style is what a spreadsheet reads first.
    const auto keys = fieldsInWindowOrder();
    for (int column = 0; column <= lastColumn; ++column) {
        const bool isNumber =
            column > 0 && column < lastColumn && kindOf(*keys[std::size_t(column - 1)]).form() == ValueForm::Number;
        const double width = column == lastColumn ? bytesWidth : std::min(m_widths[std::size_t(column)] + 1, widest);
        check(worksheet_set_column(m_table, lxw_col_t(column), lxw_col_t(column), width, isNumber ? nullptr : m_text));
    }
    check(worksheet_autofilter(m_table, 0, 0, m_row, lxw_col_t(lastColumn)));

    // A bare code or another text is let through: the drop-down is a
    // suggestion. Its message is on, as "information" (which takes the
    // text after a word), since a spreadsheet that reads no validation
    // with its message off (Gnumeric) would drop every drop-down.
    const auto all = codedLists();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (m_listRows[i] == 0)
            continue;
        const auto at = std::find(keys.begin(), keys.end(), &all[i].recordField());
        const lxw_col_t column = lxw_col_t(1 + (at - keys.begin()));
        const QByteArray letters = columnLetters(int(i));
        QByteArray formula = "=" + QByteArray(listsSheet) + "!$" + letters + "$2:$" + letters + '$'
                             + QByteArray::number(m_listRows[i] + 1);
        lxw_data_validation validation{};
        validation.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
        validation.value_formula = formula.data();
        validation.show_error = LXW_VALIDATION_ON;
        validation.error_type = LXW_VALIDATION_ERROR_TYPE_INFORMATION;
        check(worksheet_data_validation_range(m_table, 1, column, LXW_ROW_MAX - 1, column, &validation));
    }

    // The rows went to the sheet's file with plain writes: a full disk
    // shows only here.
    for (lxw_worksheet *sheet : {m_table, workbook_get_worksheet_by_name(m_workbook, listsSheet)})
        if (std::fflush(sheet->optimize_tmpfile) != 0 || std::ferror(sheet->optimize_tmpfile))
            throw EditorError(fileErrorMessage(errno ? errno : EIO));
    errno = 0;
    const lxw_error closed = workbook_close(std::exchange(m_workbook, nullptr));
    if (closed != LXW_NO_ERROR)
        throw EditorError(errno ? fileErrorMessage(errno) : libraryMessage(closed));

    // The library's sheet holds the header row alone: the rows go in after
    // it, and its extent becomes theirs.
    if (!m_piece.isEmpty())
        m_rows->append(std::exchange(m_piece, QByteArray()));
    const QByteArray last = m_columnLetters.back();
    const QByteArray extent = "<dimension ref=\"A1:" + last + QByteArray::number(m_row + 1) + "\"/>";
    const JoinedMember sheet{"xl/worksheets/sheet1.xml", [&](const QByteArray &text) {
                                 QByteArray head = text;
                                 head.replace("<dimension ref=\"A1:" + last + "1\"/>", extent);
                                 const qsizetype end = head.lastIndexOf("</sheetData>");
                                 if (end < 0)
                                     throw EditorError(fileErrorMessage(EIO));
                                 QByteArray tail = head.mid(end);
                                 head.truncate(end);
                                 return std::pair(head, tail);
                             }};
    writeJoinedZip(m_frame.fileName(), m_path, sheet, *m_rows);
}
