/*
 * Reads goods, the sample good and field short names from SQL tables. Each goods query takes the
 * row with the lowest ID and maps seven columns, in a fixed order, into GoodValues.
 */
#include "labels/LabelGoodsReader.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {
std::optional<GoodValues> FirstGood(const QSqlDatabase &db, const QString &sql, const QVariant &key)
{
    QSqlQuery query(db);
    query.prepare(sql);
    // The sample query has no placeholder, so an invalid key binds nothing.
    if (key.isValid())
        query.addBindValue(key);
    // A failed query and a missing row both give nullopt.
    if (!query.exec() || !query.next())
        return std::nullopt;
    GoodValues good;
    good.code = query.value(0).toString();
    good.plu = query.value(1).toString();
    good.name = query.value(2).toString();
    good.ingredients = query.value(3).toString();
    good.price = query.value(4).toString();
    good.shelfLife = query.value(5).toString();
    good.nameAlignment = query.value(6).toString();
    return good;
}

QString SelectGood(const char *table, const char *where)
{
    return QStringLiteral(
               "SELECT Code, PLU, Name, Ingredients, Price, ShelfLife, NameTextAlignmentID "
               "FROM %1 %2 ORDER BY ID LIMIT 1")
        .arg(QLatin1String(table), QLatin1String(where));
}
} // namespace

std::optional<GoodValues> ReadSampleGood(const QSqlDatabase &db)
{
    return FirstGood(db, SelectGood("SampleGoods", ""), QVariant());
}

std::optional<GoodValues> ReadGoodByPlu(const QSqlDatabase &db, qint64 plu)
{
    return FirstGood(db, SelectGood("Goods", "WHERE PLU = ?"), plu);
}

std::optional<GoodValues> ReadGoodById(const QSqlDatabase &db, qint64 id)
{
    return FirstGood(db, SelectGood("Goods", "WHERE ID = ?"), id);
}

QHash<int, QString> ReadFieldShortNames(const QSqlDatabase &db)
{
    QHash<int, QString> names;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT ValueCode, ShortName FROM Fields ORDER BY ID")))
        return names;
    while (query.next()) {
        const int code = query.value(0).toInt();
        // With duplicate codes the lowest-ID row wins; a failed query gives an empty hash, so
        // every placeholder then has empty text and is not drawn.
        if (!names.contains(code))
            names.insert(code, query.value(1).toString());
    }
    return names;
}
