/*
 * Finds the FormatNumber of a template's name row, the ValueCode 0 row with the lowest ID for a
 * button and label height, and gives -1 when the query fails or finds nothing.
 */
#include "labels/TemplateFormatNumber.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

int FindTemplateFormatNumber(const QSqlDatabase &db, TemplateTable table, int button,
                             int labelHeight)
{
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT FormatNumber FROM %1 WHERE Button = ? AND FormatHeight = ? "
                       "AND ValueCode = 0 ORDER BY ID LIMIT 1")
            .arg(TemplateTableName(table)));
    query.addBindValue(button);
    query.addBindValue(labelHeight);
    if (!query.exec() || !query.next())
        return -1;
    bool ok = false;
    // A value that does not convert to an int also gives -1, not 0.
    const int number = query.value(0).toInt(&ok);
    return ok ? number : -1;
}
