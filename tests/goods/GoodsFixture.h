#pragma once

#include "project/ProjectTestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

// Goods rows put straight into a project's Goods table; a null QVariant is NULL.
struct FixtureGood
{
    QVariant id, plu, visibleName, visibleIngredients, price, shelfLife;
};

inline bool InsertGoods(QSqlDatabase &db, const QList<FixtureGood> &goods)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into Goods (ID, PLU, Code, VisibleName, Name, "
                                 "VisibleIngredients, Ingredients, Price, ShelfLife) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const FixtureGood &good : goods) {
        for (const QVariant &value :
             {good.id, good.plu, good.plu, good.visibleName, good.visibleName,
              good.visibleIngredients, good.visibleIngredients, good.price, good.shelfLife})
            query.addBindValue(value);
        if (!query.exec()) {
            qWarning("insert: %s", qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

// The PLUs of a query's rows as "12,120,-" ("-" for NULL), from its PLU column.
inline QString PluList(QSqlQuery &query)
{
    QStringList plus;
    while (query.next()) {
        const QVariant plu = query.value(QStringLiteral("PLU"));
        plus << (plu.isNull() ? QStringLiteral("-") : plu.toString());
    }
    return plus.join(QLatin1Char(','));
}

// Every column of every good in ID order, tab-separated, NULL told apart from
// empty text: the catalogue "row for row as before".
inline QStringList AllGoodsRows(const QSqlDatabase &db)
{
    QStringList rows;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select * from Goods order by ID")))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        rows << values.join(QLatin1Char('\t'));
    }
    return rows;
}
