#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <optional>

// One good as the key rows see it: its PLU and its one-line name.
struct KeyGoods
{
    int plu = 0;
    QString visibleName;
    bool hasPlu = true; // false when the row's PLU is NULL
};

// PLU and VisibleName of every good, in the table's own order.
QVector<KeyGoods> ReadGoodsForKeys(const QSqlDatabase &db);

// VisibleName of the first good (table order) with this PLU; nullopt when
// no good has it.
std::optional<QString> FindGoodsName(const QSqlDatabase &db, int plu);

// The goods of an executed query whose first two columns are PLU and
// VisibleName, in the query's order.
QVector<KeyGoods> ReadGoodsForKeys(QSqlQuery &query);
