/*
 * Looks up the first row, by ID, of a template table that carries a given FormatNumber and returns
 * its Button and FormatHeight; a failed query or no match leaves the defaults 0 and 30.
 */
#include "labels/TemplateButton.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

TemplateButton FindTemplateButton(const QSqlDatabase &db, TemplateTable table, int formatNumber)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT Button, FormatHeight FROM %1 WHERE FormatNumber = ? "
                                 "ORDER BY ID LIMIT 1")
                      .arg(TemplateTableName(table)));
    query.addBindValue(formatNumber);
    TemplateButton found;
    if (!query.exec() || !query.next())
        return found;
    found.button = query.value(0).toInt();
    // A NULL FormatHeight also falls back to 30, the same as no row at all.
    found.labelHeight = query.value(1).isNull() ? 30 : query.value(1).toInt();
    return found;
}
