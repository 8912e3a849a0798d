/*
 * Reads PLU and VisibleName from the Goods table for the key rows, from its own query or from one
 * the caller ran, and finds a good's name by PLU. A failed read gives an empty list or nullopt
 * rather than an error.
 */
#include "terminal/KeyGoods.h"

#include <QVariant>

QVector<KeyGoods> ReadGoodsForKeys(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select PLU, VisibleName from Goods")))
        return {};
    return ReadGoodsForKeys(query);
}

QVector<KeyGoods> ReadGoodsForKeys(QSqlQuery &query)
{
    QVector<KeyGoods> goods;
    if (!query.isActive())
        return goods;
    while (query.next()) {
        const QVariant plu = query.value(0);
        // A NULL PLU becomes 0 with hasPlu false, so it is not taken for a real PLU 0.
        goods.append(KeyGoods{plu.toInt(), query.value(1).toString(), !plu.isNull()});
    }
    return goods;
}

std::optional<QString> FindGoodsName(const QSqlDatabase &db, int plu)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select VisibleName from Goods where PLU = ?"));
    query.addBindValue(plu);
    // When several goods share a PLU, the first row the query returns wins.
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}
