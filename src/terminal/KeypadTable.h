#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// The Keypad rows of a project: which good (by PLU) sits on which key.
class KeypadTable
{
public:
    // GoodsID of every row that has one; keys whose row is missing or whose
    // GoodsID is NULL are absent from the result.
    static QHash<int, int> ReadAssignments(const QSqlDatabase &db);

    // Stores goodsId on the row of that key. A missing row is left alone
    // (the rows are never added) and gives false. A failed write gives false
    // and the database's error text in *error.
    static bool StoreGoodsId(const QSqlDatabase &db, int key, int goodsId,
                             QString *error = nullptr);
};
