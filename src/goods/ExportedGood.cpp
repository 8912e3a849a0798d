/*
 * Fills ExportedGood records from one query over the goods a view shows. The GoodsView overload
 * only takes the view's ShownGoods and forwards, so all reading happens in the ShownGoods
 * overload. A caller can also call that overload directly with goods taken from the view earlier.
 */
#include "goods/ExportedGood.h"

#include "goods/GoodsView.h"

#include <QSqlError>
#include <QSqlQuery>

bool ReadExportedGoods(const QSqlDatabase &db, const GoodsView &view,
                       std::vector<ExportedGood> *goods, QString *error)
{
    return ReadExportedGoods(db, view.Shown(), goods, error);
}

bool ReadExportedGoods(const QSqlDatabase &db, const ShownGoods &shown,
                       std::vector<ExportedGood> *goods, QString *error)
{
    // The column list fixes the indexes read below; reordering it means changing every query.value
    // index.
    QSqlQuery query = shown.Select(
        db, QStringLiteral(
                "ID, PLU, Name, VisibleName, Ingredients, Price, ShelfLife, MainLabelFormatNumber, "
                "TotalLabelFormatNumber"));
    if (!query.isActive()) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        ExportedGood good;
        good.id = query.value(0).toInt();
        good.plu = query.value(1).toInt();
        good.name = query.value(2);
        good.visibleName = query.value(3);
        good.ingredients = query.value(4);
        // Price and shelf life become text, so NULL turns into an empty string, while the name
        // fields stay QVariant and keep NULL.
        good.price = query.value(5).toString();
        good.shelfLife = query.value(6).toString();
        good.mainLabelFormatNumber = query.value(7);
        good.totalLabelFormatNumber = query.value(8);
        goods->push_back(std::move(good));
    }
    // next() returns false on an error as well as at the end; lastError tells them apart, and
    // goods may already hold the rows read before the error.
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}
