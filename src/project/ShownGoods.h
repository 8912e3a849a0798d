#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

// The goods the list shows, taken as a plain value that a worker thread can
// read while the window goes on: every good in ID order, or the listed IDs in
// list order when a search or an order is on.
struct ShownGoods
{
    std::optional<QList<qint64>> ids; // none: every good, in ID order
    int count = -1;                   // how many rows Select gives, when known

    static ShownGoods All() { return {}; }

    // "select <columns> from Goods" narrowed to these goods, in their order;
    // forward only. Check isActive()/lastError().
    QSqlQuery Select(const QSqlDatabase &db, const QString &columns = QStringLiteral("*")) const;
};
