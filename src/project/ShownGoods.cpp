#include "project/ShownGoods.h"

QSqlQuery ShownGoods::Select(const QSqlDatabase &db, const QString &columns) const
{
    QSqlQuery query(db);
    // Walkers read each row once; a scrollable query would keep a copy of
    // every row read, megabytes for a large catalogue.
    query.setForwardOnly(true);
    if (!ids) {
        query.exec(QStringLiteral("select ") + columns
                   + QStringLiteral(" from Goods order by Goods.ID"));
        return query;
    }
    // The IDs travel as one bound JSON array; its positions give the order.
    QString list;
    list.reserve(ids->size() * 7 + 2);
    list += QLatin1Char('[');
    for (qsizetype i = 0; i < ids->size(); ++i) {
        if (i)
            list += QLatin1Char(',');
        list += QString::number(ids->at(i));
    }
    list += QLatin1Char(']');
    const QString selected =
        columns.trimmed() == QLatin1String("*") ? QStringLiteral("Goods.*") : columns;
    query.prepare(QStringLiteral("select ") + selected
                  + QStringLiteral(" from (select key as ViewPosition, value as ViewId"
                                   " from json_each(?)) as ShownGoods"
                                   " join Goods on Goods.ID = ShownGoods.ViewId"
                                   " order by ShownGoods.ViewPosition"));
    query.addBindValue(list);
    query.exec();
    return query;
}
