/*
 * Turns exported goods into semicolon-separated CSV bytes and writes them through a
 * FileReplacement. ReadTemplateButtons maps each template format number to its button for the main
 * and total tables. GoodsCsvBytes builds the title row and one line per good with CsvLineWriter.
 * WriteGoodsCsv then writes the bytes to a temporary file, syncs it and commits it. A character
 * the encoding lacks stops the build at its cell, before any file is touched.
 */
#include "goods/GoodsCsvExport.h"

#include "goods/CsvText.h"
#include "goods/ExportedGood.h"
#include "goods/FileReplacement.h"
#include "goods/GoodsExportTexts.h"
#include "goods/GoodsSheetColumns.h"
#include "labels/TemplateTable.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <array>

#include <unistd.h>

namespace {

constexpr char kDelimiter = ';';

// Only a delimiter, a double quote or a line break forces quotes; leading spaces and other text go
// out bare.
bool NeedsQuotes(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(kDelimiter) || c == QLatin1Char('"') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

// The character at index of text, a surrogate pair taken whole.
char32_t CharacterAt(const QString &text, qsizetype index)
{
    const QChar c = text.at(index);
    // A high surrogate at the end, or one not followed by a low surrogate, is returned alone as
    // its own code unit.
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(index + 1));
    return c.unicode();
}

class CsvLineWriter
{
public:
    CsvLineWriter(CsvEncoding encoding, QByteArray *out) : m_encoding(encoding), m_out(out) {}

    // row and column as a spreadsheet program shows the file's cells.
    bool Cell(int row, int column, QString text, QString *error)
    {
        // Columns count from 1, so the delimiter goes before every cell but the first of a line.
        if (column > 1)
            m_out->append(kDelimiter);
        const bool quoted = NeedsQuotes(text);
        if (quoted) {
            // Quotes are doubled before encoding, so the bad index points into the escaped text,
            // and CharacterAt reads that same text.
            text.replace(QLatin1Char('"'), QLatin1String("\"\""));
            m_out->append('"');
        }
        qsizetype bad = 0;
        // On failure the buffer may already hold the delimiter and opening quote; the callers then
        // drop the whole buffer.
        if (!CsvText::Encode(text, m_encoding, m_out, &bad)) {
            *error = GoodsExportTexts::CharacterOutsideEncoding(row, column, CharacterAt(text, bad),
                                                                CsvEncodingName(m_encoding));
            return false;
        }
        if (quoted)
            m_out->append('"');
        return true;
    }

    // CRLF after every line, the title row and the last one included.
    void EndLine() { m_out->append("\r\n", 2); }

private:
    CsvEncoding m_encoding;
    QByteArray *m_out;
};

QString PriceCell(QString price)
{
    // Replaces every dot: "12.50" becomes "12,50".
    return price.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Empty when the format number is NULL or not an integer, or no template row has it; format 3
// mapped to button 2 gives "2".
QString ButtonCell(const QHash<int, int> &buttons, const QVariant &formatNumber)
{
    bool ok = false;
    const int number = formatNumber.toInt(&ok);
    const auto found = ok ? buttons.constFind(number) : buttons.constEnd();
    return found != buttons.constEnd() ? QString::number(found.value()) : QString();
}

bool ReadButtons(const QSqlDatabase &db, TemplateTable table, QHash<int, int> *buttons,
                 QString *error)
{
    QSqlQuery query(db);
    // Rows are read in ID order, and the contains check keeps the first button for each format
    // number, skipping later duplicates.
    if (!query.exec(QStringLiteral("select FormatNumber, Button from %1 where ValueCode = 0 "
                                   "and Button between 1 and 5 order by ID")
                        .arg(TemplateTableName(table)))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        const int number = query.value(0).toInt();
        if (!buttons->contains(number))
            buttons->insert(number, query.value(1).toInt());
    }
    return true;
}

} // namespace

bool ReadTemplateButtons(const QSqlDatabase &db, TemplateButtons *buttons, QString *error)
{
    // Stops at the first failing table, so main may be filled while total stays empty.
    return ReadButtons(db, TemplateTable::Main, &buttons->main, error)
           && ReadButtons(db, TemplateTable::Total, &buttons->total, error);
}

bool GoodsCsvBytes(const std::vector<ExportedGood> &goods, const TemplateButtons &buttons,
                   CsvEncoding encoding, QByteArray *bytes, QString *error)
{
    bytes->clear();
    // UTF-8 output starts with the byte-order mark; Windows-1251 output has none.
    if (encoding != CsvEncoding::Windows1251)
        bytes->append("\xEF\xBB\xBF", 3);
    CsvLineWriter line(encoding, bytes);
    const auto &columns = GoodsSheetColumns();
    for (int c = 0; c < int(columns.size()); ++c) {
        if (!line.Cell(1, c + 1, columns[std::size_t(c)].title, error))
            return false;
    }
    line.EndLine();
    // The title is row 1, so the first good is row 2, as a spreadsheet numbers it.
    int row = 1;
    for (const ExportedGood &good : goods) {
        ++row;
        // Cells in the order of the title row; id and visibleName are not written.
        const std::array<QString, 7> cells = {
            QString::number(good.plu),
            good.name.toString(),
            good.ingredients.toString(),
            PriceCell(good.price),
            good.shelfLife,
            ButtonCell(buttons.main, good.mainLabelFormatNumber),
            ButtonCell(buttons.total, good.totalLabelFormatNumber),
        };
        for (int c = 0; c < int(cells.size()); ++c) {
            if (!line.Cell(row, c + 1, cells[std::size_t(c)], error))
                return false;
        }
        line.EndLine();
    }
    return true;
}

bool WriteGoodsCsv(const QSqlDatabase &db, const GoodsView &view, const QString &path,
                   CsvEncoding encoding, QString *error)
{
    std::vector<ExportedGood> goods;
    TemplateButtons buttons;
    // Both reads finish before any file work, and an error in either stops the export.
    return ReadTemplateButtons(db, &buttons, error) && ReadExportedGoods(db, view, &goods, error)
           && WriteGoodsCsv(goods, buttons, path, encoding, error);
}

bool WriteGoodsCsv(const std::vector<ExportedGood> &goods, const TemplateButtons &buttons,
                   const QString &path, CsvEncoding encoding, QString *error)
{
    QByteArray bytes;
    if (!GoodsCsvBytes(goods, buttons, encoding, &bytes, error))
        return false;
    FileReplacement replacement(path);
    if (!replacement.Prepare(error))
        return false;
    QFile file(replacement.TemporaryPath());
    // fsync before Commit so the renamed file holds the data. On any failure the FileReplacement
    // destructor removes the temporary file and path keeps its old contents.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush() || ::fsync(file.handle()) != 0) {
        *error = file.errorString();
        return false;
    }
    file.close();
    return replacement.Commit(error);
}
