/*
 * Reads label template rows out of MainTemplates or TotalTemplates. One function lists every row
 * of a template picked by button and label height; the other finds which table, button and height
 * hold a given FormatNumber. Both build the SQL only from the fixed table name and bind the
 * numbers as values.
 */
#include "labels/TemplateElements.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// NULL columns read as 0, so a TemplateRow never carries a NULL number.
qint64 Number(const QVariant &value)
{
    return value.isNull() ? 0 : value.toLongLong();
}
} // namespace

bool ReadTemplateElements(const QSqlDatabase &db, TemplateTable table, int button, int labelHeight,
                          std::vector<TemplateRow> &rows, QString *error)
{
    // Cleared first, so a failed read leaves rows empty; error must not be null, because it is
    // written on that failure.
    rows.clear();
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral(
            "SELECT FormatNumber, PrintDirection, ValueCode, X, Y, Height, Width, Scale, "
            "BarcodePrefix, Value FROM %1 WHERE Button = ? AND FormatHeight = ? ORDER BY ID")
            .arg(TemplateTableName(table)));
    query.addBindValue(button);
    query.addBindValue(labelHeight);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        TemplateRow row;
        row.formatNumber = Number(query.value(0));
        row.printDirection = Number(query.value(1));
        row.valueCode = Number(query.value(2));
        row.x = Number(query.value(3));
        row.y = Number(query.value(4));
        row.height = Number(query.value(5));
        row.width = Number(query.value(6));
        row.scale = Number(query.value(7));
        row.barcodePrefix = Number(query.value(8));
        row.value = query.value(9).toString();
        rows.push_back(std::move(row));
    }
    return true;
}

bool FindTemplateOfFormat(const QSqlDatabase &db, qint64 formatNumber, TemplateTable &table,
                          int &button, int &labelHeight)
{
    for (TemplateTable candidate : {TemplateTable::Main, TemplateTable::Total}) {
        QSqlQuery query(db);
        // ValueCode <> 0 is 0 for name rows, so a name row with this FormatNumber sorts ahead of
        // the table's other rows; ties fall to ID.
        query.prepare(QStringLiteral("SELECT Button, FormatHeight FROM %1 WHERE FormatNumber = ? "
                                     "ORDER BY ValueCode <> 0, ID LIMIT 1")
                          .arg(TemplateTableName(candidate)));
        query.addBindValue(formatNumber);
        // A failed or empty query on MainTemplates falls through to TotalTemplates; the outputs
        // are written only on a match.
        if (query.exec() && query.next()) {
            table = candidate;
            button = query.value(0).toInt();
            labelHeight = query.value(1).toInt();
            return true;
        }
    }
    return false;
}
