/*
 * Writes goods to an xlsx workbook through the xlsxwriter C library. The database overload reads
 * the goods the view lists into ExportedGood values and hands them to the vector overload. That
 * overload writes the header and one row per good into the FileReplacement's temporary path, and
 * commits only when the workbook closes without error. A numeric-locale guard lives across the
 * whole write. XlsxWriter holds the sheet, its formats and the current row, and expects
 * WriteHeader, then WriteGood per good, then SelectNextRow.
 */
#include "goods/GoodsXlsxExport.h"

#include "goods/ExportedGood.h"
#include "goods/FileReplacement.h"
#include "goods/GoodsSheetColumns.h"

#include <QFile>
#include <QLocale>

#include <xlsxwriter.h>

#include <clocale>
#include <locale.h>

namespace {

constexpr lxw_col_t kPluColumn = 0;
constexpr lxw_col_t kPriceColumn = 3;

// The workbook library prints numbers with printf, which follows LC_NUMERIC:
// under a comma locale it would write widths like "10,7". This thread writes
// C numbers while the guard lives.
class CNumericLocale
{
public:
    // Copies the global locale with only LC_NUMERIC swapped for "C"; when that fails m_c stays
    // null and the thread keeps its own locale.
    CNumericLocale() : m_c(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumericLocale()
    {
        if (m_c) {
            // The previous locale goes back in use before ours is freed, so the thread never holds
            // a freed locale.
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c;
    locale_t m_previous = nullptr;
};

// The template numbers as the sheet shows them: an empty one counts as 4.
int TemplateCell(const QVariant &formatNumber, int offset)
{
    // Worked: an empty main number with offset 3 writes 1; a total number of 10 with offset 8
    // writes 2.
    return (formatNumber.isNull() ? 4 : formatNumber.toInt()) - offset;
}

class XlsxWriter
{
public:
    explicit XlsxWriter(lxw_workbook *book) : m_book(book)
    {
        m_sheet = workbook_add_worksheet(book, "Лист1");
        m_number = workbook_add_format(book);
        format_set_num_format(m_number, "0");
        m_pluCell = workbook_add_format(book);
        format_set_num_format(m_pluCell, "0");
        format_set_text_wrap(m_pluCell);
        m_header = HeaderFormat(nullptr);
        m_numberHeader = HeaderFormat("0");
    }

    void WriteHeader()
    {
        const auto &columns = GoodsSheetColumns();
        for (lxw_col_t c = 0; c < columns.size(); ++c) {
            // PLU and price get the "0" number format on the whole column and on their header
            // cell.
            const bool numeric = c == kPluColumn || c == kPriceColumn;
            worksheet_set_column(m_sheet, c, c, columns[c].width, numeric ? m_number : nullptr);
            worksheet_write_string(m_sheet, 0, c, columns[c].title.toUtf8().constData(),
                                   numeric ? m_numberHeader : m_header);
        }
    }

    void WriteGood(const ExportedGood &good)
    {
        // m_row starts at 0, the header row, so the first good lands on row 1.
        ++m_row;
        worksheet_write_number(m_sheet, m_row, 0, good.plu, m_pluCell);
        // Names and ingredients stay text even when they look like a formula.
        WriteText(1, good.name.toString());
        WriteText(2, good.ingredients.toString());
        bool ok = false;
        // Parsed with the default QLocale, so under a comma locale "12,50" becomes 12.5; an
        // unparsable price stays text but keeps the number format.
        const double price = QLocale().toDouble(good.price, &ok);
        if (ok)
            worksheet_write_number(m_sheet, m_row, 3, price, m_number);
        else
            WriteText(3, good.price, m_number);
        // Trimmed first, so " 30 " writes the number 30; anything else stays text.
        const int days = good.shelfLife.trimmed().toInt(&ok);
        if (ok)
            worksheet_write_number(m_sheet, m_row, 4, days, nullptr);
        else
            WriteText(4, good.shelfLife);
        worksheet_write_number(m_sheet, m_row, 5, TemplateCell(good.mainLabelFormatNumber, 3),
                               nullptr);
        worksheet_write_number(m_sheet, m_row, 6, TemplateCell(good.totalLabelFormatNumber, 8),
                               nullptr);
    }

    // The cell below the last good is the active one, ready for the next.
    void SelectNextRow() { worksheet_set_selection(m_sheet, m_row + 1, 0, m_row + 1, 0); }

private:
    lxw_format *HeaderFormat(const char *numberFormat)
    {
        lxw_format *format = workbook_add_format(m_book);
        format_set_bold(format);
        format_set_text_wrap(format);
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, 0x00FF00);
        if (numberFormat)
            format_set_num_format(format, numberFormat);
        return format;
    }

    void WriteText(lxw_col_t column, const QString &text, lxw_format *format = nullptr)
    {
        // An empty value leaves the cell blank instead of writing an empty string.
        if (!text.isEmpty())
            worksheet_write_string(m_sheet, m_row, column, text.toUtf8().constData(), format);
    }

    lxw_workbook *m_book;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_number = nullptr;
    lxw_format *m_pluCell = nullptr;
    lxw_format *m_header = nullptr;
    lxw_format *m_numberHeader = nullptr;
    lxw_row_t m_row = 0;
};

} // namespace

bool WriteGoodsXlsx(const QSqlDatabase &db, const GoodsView &view, const QString &path,
                    QString *error)
{
    std::vector<ExportedGood> goods;
    return ReadExportedGoods(db, view, &goods, error) && WriteGoodsXlsx(goods, path, error);
}

bool WriteGoodsXlsx(const std::vector<ExportedGood> &goods, const QString &path, QString *error)
{
    FileReplacement file(path);
    if (!file.Prepare(error))
        return false;
    // Created before the workbook because the numbers are printed when it closes; the guard stays
    // in force until return.
    const CNumericLocale numbers;
    lxw_workbook *book = workbook_new(QFile::encodeName(file.TemporaryPath()).constData());
    if (!book) {
        *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    XlsxWriter writer(book);
    writer.WriteHeader();
    for (const ExportedGood &good : goods)
        writer.WriteGood(good);
    writer.SelectNextRow();
    // workbook_close writes the file and frees the book; on any error here Commit is never
    // reached, so the file at path is not replaced.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(closed));
        return false;
    }
    return file.Commit(error);
}
