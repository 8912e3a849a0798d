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
        goods.append(KeyGoods{plu.toInt(), query.value(1).toString(), !plu.isNull()});
    }
    return goods;
}
