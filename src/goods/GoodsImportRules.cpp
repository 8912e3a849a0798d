#include "goods/GoodsImportRules.h"

#include "goods/GoodsImportTexts.h"
#include "goods/SheetPriceText.h"
#include "goods/TextArena.h"
#include "goods/TextCut.h"
#include "labels/TemplateFormatNumber.h"

#include <algorithm>
#include <limits>
#include <vector>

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

// The cell's text cut to `limit` characters, a line break inside it (CR LF,
// LF or CR) made the catalogue's line separator "|"; a text of the arena,
// never a view of the sheet's buffer.
QString JoinedLines(QStringView cell, qsizetype limit, TextArena *arena, QString *scratch)
{
    const bool lineBreak = std::any_of(cell.begin(), cell.end(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
    if (!lineBreak)
        return arena->Copy(cell.left(LeftCharacterUnits(cell, limit)));
    scratch->resize(cell.size());
    QChar *const begin = scratch->data();
    QChar *out = begin;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            *out++ = QLatin1Char('|');
            if (c == QLatin1Char('\r') && i + 1 < cell.size()
                && cell.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            *out++ = c;
        }
    }
    const QStringView joined(begin, out - begin);
    return arena->Copy(joined.left(LeftCharacterUnits(joined, limit)));
}

// The text as the goods list shows it: lines joined by spaces, cut to its
// length. The same text when there is nothing to change.
QString VisibleText(const QString &text, TextArena *arena)
{
    const qsizetype units = LeftCharacterUnits(text, kVisibleLength);
    if (units == text.size() && !text.contains(QLatin1Char('|')))
        return text;
    QChar *out = nullptr;
    QString visible = arena->Make(units, &out);
    for (qsizetype i = 0; i < units; ++i) {
        const QChar c = text.at(i);
        out[i] = c == QLatin1Char('|') ? QLatin1Char(' ') : c;
    }
    return visible;
}

// A whole number as QString::toLongLong reads it, after the blanks around it
// are dropped. Plain digits, the form of nearly every cell, are read here;
// anything else is left to Qt.
bool ReadInteger(QStringView cell, qint64 *value)
{
    const QStringView text = cell.trimmed();
    const qsizetype sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() > sign && text.size() - sign <= 18) {
        qint64 read = 0;
        qsizetype i = sign;
        for (; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                break;
            read = read * 10 + (c - u'0');
        }
        if (i == text.size()) {
            *value = sign ? -read : read;
            return true;
        }
    }
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

std::size_t TemplateButton(QStringView text)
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
    // The PLUs taken so far, by number.
    std::vector<bool> used(std::size_t(kHighestPlu) + 1);
    int largest = 0;
    // The goods' texts, few allocations for all of them.
    TextArena arena;
    QString scratch;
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
        // Views of the sheet's texts; whatever a good keeps is copied out of them.
        QStringView cells[kSheetColumns];
        bool empty = true;
        for (int c = 0; c < kSheetColumns && c < row.cells.size(); ++c) {
            cells[c] = row.cells.at(c);
            // A blank is content: the row is a good, its text kept as it is.
            empty = empty && cells[c].isEmpty();
        }
        if (empty)
            continue;

        ImportedGood good;
        qint64 candidate = 0;
        if (ReadInteger(cells[PluColumn], &candidate) && candidate >= 1 && candidate <= kHighestPlu
            && !used[std::size_t(candidate)]) {
            good.plu = int(candidate);
        } else if (largest >= kHighestPlu) {
            *message = GoodsImportTexts::PluExhausted(sheetRow, sheet.firstColumn + PluColumn);
            if (faultCell)
                *faultCell = {sheetRow, sheet.firstColumn + PluColumn};
            return false;
        } else {
            good.plu = largest + 1;
        }
        used[std::size_t(good.plu)] = true;
        largest = std::max(largest, good.plu);

        good.name = JoinedLines(cells[NameColumn], kNameLength, &arena, &scratch);
        good.visibleName = VisibleText(good.name, &arena);
        good.ingredients =
            JoinedLines(cells[IngredientsColumn], kIngredientsLength, &arena, &scratch);
        good.visibleIngredients = VisibleText(good.ingredients, &arena);

        SheetPriceDigits price;
        const SheetPrice::Kind kind = ReadSheetPriceDigits(cells[PriceColumn], &price);
        const int priceColumn = sheet.firstColumn + PriceColumn;
        if (kind != SheetPrice::Kind::Price && faultCell)
            *faultCell = {sheetRow, priceColumn};
        if (kind == SheetPrice::Kind::OutOfRange) {
            *message = GoodsImportTexts::PriceOutOfRange(sheetRow, priceColumn,
                                                         cells[PriceColumn].toString());
            return false;
        }
        if (kind == SheetPrice::Kind::NotNumber) {
            *message = GoodsImportTexts::PriceNotNumber(sheetRow, priceColumn,
                                                        cells[PriceColumn].toString());
            return false;
        }
        QChar *priceText = nullptr;
        good.price = arena.Make(price.TextSize(), &priceText);
        price.WriteText(decimalSeparator, priceText);

        qint64 days = 0;
        good.shelfLife = ReadInteger(cells[ShelfLifeColumn], &days) && days >= 0 && days <= 999
                             ? arena.Copy(cells[ShelfLifeColumn].trimmed())
                             : QStringLiteral("0");
        good.mainLabelFormatNumber = templates.main[TemplateButton(cells[MainColumn])];
        good.totalLabelFormatNumber = templates.total[TemplateButton(cells[TotalColumn])];
        goods->push_back(std::move(good));
    }
    return formulasReadUpTo(std::numeric_limits<qint64>::max());
}
