#include "goods/GoodsImportRules.h"

#include "goods/GoodsImportTexts.h"
#include "goods/PriceText.h"
#include "labels/TemplateFormatNumber.h"

#include <QLocale>
#include <QRegularExpression>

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
    return visible.left(kVisibleLength);
}

bool ReadInteger(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

int TemplateButton(const QString &text)
{
    qint64 value = 0;
    return ReadInteger(text, &value) && value >= 1 && value <= 5 ? int(value) : 1;
}

enum class PriceReading { Price, Unreadable, OutOfRange };

PriceReading ReadPrice(const QString &cell, QChar separator, QString *price)
{
    if (const std::optional<QString> normalized = NormalizePriceText(cell.trimmed(), separator)) {
        *price = *normalized;
        return PriceReading::Price;
    }
    // Refused: a number outside the range is reported (a negative price
    // would reach the scales as its digits), anything else counts as zero.
    const QLocale locale;
    QString text = cell.trimmed();
    const qsizetype p = text.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    if (p >= 0)
        text.replace(p, 1, locale.decimalPoint());
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok && (value < 0 || value > 999999.99))
        return PriceReading::OutOfRange;
    *price = QStringLiteral("0") + separator + QStringLiteral("00");
    return PriceReading::Unreadable;
}

} // namespace

TemplateChoices TemplateChoices::Load(const QSqlDatabase &db, int labelHeight)
{
    TemplateChoices choices;
    for (int button = 1; button <= 5; ++button) {
        choices.main[button] =
            FindTemplateFormatNumber(db, TemplateTable::Main, button, labelHeight);
        choices.total[button] =
            FindTemplateFormatNumber(db, TemplateTable::Total, button, labelHeight);
    }
    return choices;
}

bool ConvertSheetToGoods(const SheetCells &sheet, const TemplateChoices &templates,
                         QChar decimalSeparator, std::vector<ImportedGood> *goods, QString *message,
                         ImportFaultCell *faultCell)
{
    goods->clear();
    std::unordered_set<int> used;
    int largest = 0;
    for (int r = 1; r < sheet.rowCount; ++r) {
        QString cells[kSheetColumns];
        bool empty = true;
        for (int c = 0; c < kSheetColumns; ++c) {
            cells[c] = sheet.At(r, c);
            empty = empty && cells[c].trimmed().isEmpty();
        }
        if (empty)
            continue;
        const int sheetRow = sheet.firstRow + r;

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

        good.name = JoinCellLines(cells[NameColumn]).left(kNameLength);
        good.visibleName = VisibleText(good.name);
        good.ingredients = JoinCellLines(cells[IngredientsColumn]).left(kIngredientsLength);
        good.visibleIngredients = VisibleText(good.ingredients);

        if (ReadPrice(cells[PriceColumn], decimalSeparator, &good.price)
            == PriceReading::OutOfRange) {
            *message = GoodsImportTexts::PriceOutOfRange(sheetRow, sheet.firstColumn + PriceColumn,
                                                         cells[PriceColumn]);
            if (faultCell)
                *faultCell = {sheetRow, sheet.firstColumn + PriceColumn};
            return false;
        }

        qint64 days = 0;
        good.shelfLife = ReadInteger(cells[ShelfLifeColumn], &days) && days >= 0 && days <= 999
                             ? cells[ShelfLifeColumn].trimmed()
                             : QStringLiteral("0");
        good.mainLabelFormatNumber = templates.main[TemplateButton(cells[MainColumn])];
        good.totalLabelFormatNumber = templates.total[TemplateButton(cells[TotalColumn])];
        goods->push_back(good);
    }
    return true;
}
