#include "goods/GoodsImport.h"

#include "goods/GoodsImportTexts.h"
#include "goods/PriceText.h"
#include "goods/SheetReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int kSheetColumns = 7;

QString ErrorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("неизвестная ошибка базы данных") : text;
}

bool WriteGoods(const QSqlDatabase &db, const std::vector<ImportedGood> &goods, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("delete from Goods"))) {
        *error = ErrorText(query.lastError());
        return false;
    }
    if (!query.prepare(QStringLiteral(
            "insert into Goods (ID, PLU, Code, Name, VisibleName, Ingredients, VisibleIngredients, "
            "Price, ShelfLife, NameTextAlignmentID, BarcodePrefix, MainLabelFormatNumber, "
            "TotalLabelFormatNumber) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"))) {
        *error = ErrorText(query.lastError());
        return false;
    }
    for (const ImportedGood &good : goods) {
        query.addBindValue(good.plu);
        query.addBindValue(good.plu);
        query.addBindValue(QString::number(good.plu));
        query.addBindValue(good.name);
        query.addBindValue(good.visibleName);
        query.addBindValue(good.ingredients);
        query.addBindValue(good.visibleIngredients);
        query.addBindValue(good.price);
        query.addBindValue(good.shelfLife);
        query.addBindValue(good.mainLabelFormatNumber);
        query.addBindValue(good.totalLabelFormatNumber);
        if (!query.exec()) {
            *error = ErrorText(query.lastError());
            return false;
        }
    }
    return true;
}

// Delete and insert as one transaction; a failure rolls all of it back.
bool ReplaceGoods(QSqlDatabase db, const std::vector<ImportedGood> &goods, QString *error)
{
    if (!db.transaction()) {
        *error = ErrorText(db.lastError());
        return false;
    }
    if (WriteGoods(db, goods, error) && db.commit())
        return true;
    if (error->isEmpty())
        *error = ErrorText(db.lastError());
    db.rollback();
    return false;
}

} // namespace

PreparedGoodsImport PrepareGoodsImport(const QString &path, const TemplateChoices &templates)
{
    PreparedGoodsImport prepared;
    GoodsImportResult &result = prepared.result;
    const SheetReadResult read = ReadSheet(path);
    if (!read.Ok()) {
        result.message = GoodsImportTexts::ReadFailed(read.error, path);
        return prepared;
    }
    result.note = read.sheet.note;
    if (read.sheet.columnCount < kSheetColumns) {
        result.message = GoodsImportTexts::TooFewColumns(path, read.sheet.columnCount);
        return prepared;
    }
    if (!ConvertSheetToGoods(read.sheet, templates, LocaleDecimalSeparator(), &prepared.goods,
                             &result.message))
        return prepared;
    result.ok = true;
    result.goodsCount = int(prepared.goods.size());
    return prepared;
}

GoodsImportResult ApplyGoodsImport(const QSqlDatabase &db, const PreparedGoodsImport &prepared)
{
    GoodsImportResult result = prepared.result;
    if (!result.ok)
        return result;
    QString error;
    if (!ReplaceGoods(db, prepared.goods, &error)) {
        result.ok = false;
        result.goodsCount = 0;
        result.message = GoodsImportTexts::WriteFailed(error);
    }
    return result;
}

GoodsImportResult ImportGoodsFromSpreadsheet(const QSqlDatabase &db, const QString &path,
                                             int labelHeight)
{
    return ApplyGoodsImport(db, PrepareGoodsImport(path, TemplateChoices::Load(db, labelHeight)));
}
