#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>

// One good as the key rows see it: its PLU and its one-line name.
struct KeyGoods
{
    int plu = 0;
    QString visibleName;
    bool hasPlu = true; // false when the row's PLU is NULL
};

// PLU and VisibleName of every good, in the table's own order.
QVector<KeyGoods> ReadGoodsForKeys(const QSqlDatabase &db);

// The goods of an executed query whose first two columns are PLU and
// VisibleName, in the query's order.
QVector<KeyGoods> ReadGoodsForKeys(QSqlQuery &query);
