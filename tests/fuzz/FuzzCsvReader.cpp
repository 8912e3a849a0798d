// A CSV file of goods as a till, an accounting system or a user left it, read
// with its encoding guessed and with each encoding forced, then turned into
// goods by the import's rules. Whatever the bytes: no crash, a refusal names
// the cell it stops at, and what is accepted keeps the catalogue's limits.
#include "goods/CsvReader.h"
#include "goods/GoodsImportRules.h"
#include "goods/SheetCells.h"
#include "goods/TextCut.h"

#include "SheetCellsCheck.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

// "Строка 12, столбец D: " for the cell, as every refusal of a cell begins.
QString CellPlace(int row, int column)
{
    return QStringLiteral("Строка %1, столбец %2: ").arg(row).arg(ColumnLetters(column));
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits, the separator, exactly two decimals, at most 999999,99.
bool IsStoredPrice(const QString &price, QChar separator)
{
    const qsizetype at = price.indexOf(separator);
    if (at < 0 || price.size() - at - 1 != 2)
        return false;
    qsizetype significant = 0;
    for (qsizetype i = 0; i < price.size(); ++i) {
        if (i == at)
            continue;
        if (!IsDigit(price.at(i)))
            return false;
        if (i < at && (significant > 0 || price.at(i) != QLatin1Char('0')))
            ++significant;
    }
    return significant <= 6;
}

void CheckGoods(const SheetCells &sheet, QChar separator)
{
    TemplateChoices templates;
    templates.main = {{-1, 4, 5, 6, 7, 8}};
    templates.total = {{-1, 9, 10, 11, 12, 13}};
    std::vector<ImportedGood> goods;
    QString message;
    ImportFaultCell fault;
    if (!ConvertSheetToGoods(sheet, templates, separator, &goods, &message, &fault)) {
        // Every refusal of the rules is a cell's, inside the sheet's range.
        Require(fault.row > sheet.firstRow && fault.row < sheet.firstRow + sheet.rowCount);
        Require(fault.column >= sheet.firstColumn
                && fault.column < sheet.firstColumn + SheetCells::kKeptColumns);
        Require(message.startsWith(CellPlace(fault.row, fault.column)));
        return;
    }
    Require(message.isEmpty());
    std::unordered_set<int> plus;
    for (const ImportedGood &good : goods) {
        Require(good.plu >= 1 && good.plu <= 999999 && plus.insert(good.plu).second);
        Require(CharacterCount(good.name) <= 250 && CharacterCount(good.ingredients) <= 1500);
        Require(CharacterCount(good.visibleName) <= 255
                && CharacterCount(good.visibleIngredients) <= 255);
        Require(!good.visibleName.contains(QLatin1Char('|'))
                && !good.visibleIngredients.contains(QLatin1Char('|')));
        Require(!good.name.contains(QLatin1Char('\n')) && !good.name.contains(QLatin1Char('\r')));
        Require(IsStoredPrice(good.price, separator));
        bool ok = false;
        const int days = good.shelfLife.toInt(&ok);
        Require(ok && days >= 0 && days <= 999);
        Require(good.mainLabelFormatNumber >= 4 && good.mainLabelFormatNumber <= 8);
        Require(good.totalLabelFormatNumber >= 9 && good.totalLabelFormatNumber <= 13);
        // The goods outlive the sheet: none of their texts may be a view of it.
        for (const QString *text : {&good.name, &good.visibleName, &good.ingredients,
                                    &good.visibleIngredients, &good.price, &good.shelfLife})
            Require(!sheet.Borrows(*text));
    }
}

void Check(const QByteArray &bytes, CsvEncoding encoding)
{
    const SheetReadResult read = ReadCsvBytes(bytes, encoding);
    switch (read.error) {
    case SheetReadError::None:
        break;
    case SheetReadError::StrayQuote:
    case SheetReadError::BadCharacter:
        // Refused at a cell, which the message names.
        Require(read.faultRow >= 1 && read.faultColumn >= 1);
        Require(read.error != SheetReadError::BadCharacter || !read.textEncoding.isEmpty());
        return;
    case SheetReadError::OutsideSheet:
        Require(!read.placeRow.isEmpty() && !read.placeColumn.isEmpty());
        return;
    case SheetReadError::NotText:
        Require(bytes.contains('\0'));
        return;
    default:
        abort(); // bytes in memory are never unreadable, damaged or too large
    }
    RequireConsistentSheet(read.sheet);
    Require(read.sheet.uncalculated.isEmpty()); // a CSV file has no formulas
    if (read.sheet.columnCount < 7)
        return; // refused before the rules, naming the file
    CheckGoods(read.sheet, QLatin1Char(','));
    CheckGoods(read.sheet, QLatin1Char('.'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const CsvEncoding encoding :
         {CsvEncoding::Detect, CsvEncoding::Utf8, CsvEncoding::Windows1251})
        Check(bytes, encoding);
    return 0;
}
