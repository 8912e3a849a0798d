/*
 * Reads and updates the Keypad table's key-to-good assignments with plain queries; it never
 * inserts or deletes rows.
 */
#include "terminal/KeypadTable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QHash<int, int> KeypadTable::ReadAssignments(const QSqlDatabase &db)
{
    QHash<int, int> assignments;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A failed query gives an empty map, the same as a table with no assignments.
    if (!query.exec(QStringLiteral("select Key, GoodsID from Keypad")))
        return assignments;
    while (query.next()) {
        const QVariant goods = query.value(1);
        if (!goods.isNull())
            assignments.insert(query.value(0).toInt(), goods.toInt());
    }
    return assignments;
}

bool KeypadTable::StoreGoodsId(const QSqlDatabase &db, int key, int goodsId, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update Keypad set GoodsID = ? where Key = ?"));
    query.addBindValue(goodsId);
    query.addBindValue(key);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    // False when no row has the key, and then *error is left unchanged.
    return query.numRowsAffected() > 0;
}
