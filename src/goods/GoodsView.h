#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The goods list as the goods page shows it: the rows of Goods in the page's
// order, narrowed by its search. Everything that walks the goods "as the list
// shows them" (the grid, the key rows, the upload) selects through this one
// view so they all see the same rows in the same order.
class GoodsView
{
public:
    // "select <columns> from Goods" with the view's condition and order.
    QString SelectSql(const QString &columns = QStringLiteral("*")) const;
    // Values for the placeholders of SelectSql, in order.
    QVariantList BoundValues() const;
    // Prepares and runs the select; check isActive() / lastError() on the result.
    QSqlQuery Select(const QSqlDatabase &db, const QString &columns = QStringLiteral("*")) const;
};
