#include "goods/GoodsImportRules.h"

#include "goods/GoodsImportTexts.h"
#include "goods/SheetPriceText.h"
#include "goods/TextCut.h"
#include "labels/TemplateFormatNumber.h"

#include <limits>
#include <unordered_set>

namespace {

constexpr int kSheetColumns = 7;
constexpr int kHighestPlu = 999999;
constexpr int kNameLength = 250;
constexpr int kIngredientsLength = 1500;
constexpr int kVisibleLength = 255;

enum Column {
    PluColumn,
    NameColumn,
    IngredientsColumn,
    PriceColumn,
    ShelfLifeColumn,
    MainColumn,
    TotalColumn
};

// A line break inside a cell is the catalogue's line separator.
QString JoinCellLines(QString text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1String("\r\n"), QLatin1String("|"));
    text.replace(QLatin1Char('\n'), QLatin1Char('|'));
    text.replace(QLatin1Char('\r'), QLatin1Char('|'));
    return text;
}

QString VisibleText(const QString &text)
{
    QString visible = text;
    visible.replace(QLatin1Char('|'), QLatin1Char(' '));
    return LeftCharacters(visible, kVisibleLength);
}

bool ReadInteger(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

std::size_t TemplateButton(const QString &text)
{
    qint64 value = 0;
    return ReadInteger(text, &value) && value >= 1 && value <= 5 ? std::size_t(value) : 1;
}

} // namespace

TemplateChoices TemplateChoices::Load(const QSqlDatabase &db, int labelHeight)
{
    TemplateChoices choices;
    for (std::size_t button = 1; button <= 5; ++button) {
        choices.main[button] =
            FindTemplateFormatNumber(db, TemplateTable::Main, int(button), labelHeight);
        choices.total[button] =
            FindTemplateFormatNumber(db, TemplateTable::Total, int(button), labelHeight);
    }
    return choices;
}

bool ConvertSheetToGoods(const SheetCells &sheet, const TemplateChoices &templates,
                         QChar decimalSeparator, std::vector<ImportedGood> *goods, QString *message,
                         ImportFaultCell *faultCell)
{
    goods->clear();
    goods->reserve(std::size_t(sheet.rows.size()));
    std::unordered_set<int> used;
    used.reserve(std::size_t(sheet.rows.size()));
    int largest = 0;
    // Formula cells without a value, in row order: one in a read cell stops
    // the import where its row is reached.
    auto uncalculated = sheet.uncalculated.cbegin();
    const auto formulasReadUpTo = [&](qint64 sheetRow) {
        for (; uncalculated != sheet.uncalculated.cend() && uncalculated->row <= sheetRow;
             ++uncalculated) {
            const int column = uncalculated->column - sheet.firstColumn;
            if (uncalculated->row > sheet.firstRow && column < kSheetColumns) {
                *message =
                    GoodsImportTexts::FormulaWithoutResult(uncalculated->row, uncalculated->column);
                return false;
            }
        }
        return true;
    };
    // Rows without a text in the seven columns are no goods and not kept.
    for (const SheetCells::Row &row : sheet.rows) {
        if (row.index < 1)
            continue; // the title row
        const int sheetRow = sheet.firstRow + row.index;
        if (!formulasReadUpTo(sheetRow))
            return false;
        QString cells[kSheetColumns];
        bool empty = true;
        for (int c = 0; c < kSheetColumns; ++c) {
            cells[c] = c < row.cells.size() ? row.cells.at(c) : QString();
            // A blank is content: the row is a good, its text kept as it is.
            empty = empty && cells[c].isEmpty();
        }
        if (empty)
            continue;

        ImportedGood good;
        qint64 candidate = 0;
        if (ReadInteger(cells[PluColumn], &candidate) && candidate >= 1 && candidate <= kHighestPlu
            && used.count(int(candidate)) == 0) {
            good.plu = int(candidate);
        } else if (largest >= kHighestPlu) {
            *message = GoodsImportTexts::PluExhausted(sheetRow, sheet.firstColumn + PluColumn);
            if (faultCell)
                *faultCell = {sheetRow, sheet.firstColumn + PluColumn};
            return false;
        } else {
            good.plu = largest + 1;
        }
        used.insert(good.plu);
        largest = std::max(largest, good.plu);

        // The goods outlive the sheet: no text may stay a view of its buffer.
        const auto own = [&sheet](QString text) {
            return sheet.Borrows(text) ? QString(text.constData(), text.size()) : text;
        };
        good.name = own(LeftCharacters(JoinCellLines(cells[NameColumn]), kNameLength));
        good.visibleName = VisibleText(good.name);
        good.ingredients =
            own(LeftCharacters(JoinCellLines(cells[IngredientsColumn]), kIngredientsLength));
        good.visibleIngredients = VisibleText(good.ingredients);

        const SheetPrice price = ReadSheetPrice(cells[PriceColumn], decimalSeparator);
        const int priceColumn = sheet.firstColumn + PriceColumn;
        if (price.kind != SheetPrice::Kind::Price && faultCell)
            *faultCell = {sheetRow, priceColumn};
        if (price.kind == SheetPrice::Kind::OutOfRange) {
            *message = GoodsImportTexts::PriceOutOfRange(sheetRow, priceColumn, cells[PriceColumn]);
            return false;
        }
        if (price.kind == SheetPrice::Kind::NotNumber) {
            *message = GoodsImportTexts::PriceNotNumber(sheetRow, priceColumn, cells[PriceColumn]);
            return false;
        }
        good.price = own(price.text);

        qint64 days = 0;
        good.shelfLife = ReadInteger(cells[ShelfLifeColumn], &days) && days >= 0 && days <= 999
                             ? own(cells[ShelfLifeColumn].trimmed())
                             : QStringLiteral("0");
        good.mainLabelFormatNumber = templates.main[TemplateButton(cells[MainColumn])];
        good.totalLabelFormatNumber = templates.total[TemplateButton(cells[TotalColumn])];
        goods->push_back(std::move(good));
    }
    return formulasReadUpTo(std::numeric_limits<qint64>::max());
}
