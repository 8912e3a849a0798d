#include "goods/GoodsView.h"

QString GoodsView::SelectSql(const QString &columns) const
{
    // No search and no sort yet: the table's natural (key) order.
    return QStringLiteral("select ") + columns + QStringLiteral(" from Goods");
}

QVariantList GoodsView::BoundValues() const
{
    return {};
}

QSqlQuery GoodsView::Select(const QSqlDatabase &db, const QString &columns) const
{
    QSqlQuery query(db);
    if (!query.prepare(SelectSql(columns)))
        return query;
    for (const QVariant &value : BoundValues())
        query.addBindValue(value);
    query.exec();
    return query;
}
