/*
 * Reads and edits the name, barcode and advertising rows of one template, picked by table, button
 * and label height, and moves whole projects to a new label height. Reads and writes both go
 * through FirstRow, which finds the lowest-ID row of each kind, so a write changes the same row a
 * read shows. SetTemplateHeights rewrites FormatHeight in both template tables.
 * MoveGoodsToLabelHeight repoints each good's two FormatNumber columns at the templates of the
 * same buttons at the new height. Each of these two runs in its own transaction.
 */
#include "labels/TemplateSettings.h"

#include "labels/FontMetrics.h"
#include "labels/TemplateButton.h"
#include "labels/TemplateFormatNumber.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace {

// Upper bound, in characters, of the joined advertising value that JoinAdvertising returns.
constexpr int kMaxAdvertising = 255;

// Fixed SQL conditions of the three rows; never built from input.
const char *const kNameRow = "ValueCode = 0";
const char *const kBarcodeRow = "ValueCode = 121";
const char *const kAdvertisingRow = "IsAdvertizing = 1";

// The first row of the template that meets `condition`, with the asked columns.
std::optional<QSqlQuery> FirstRow(const QSqlDatabase &db, TemplateTable table, int button,
                                  int labelHeight, const char *condition, const char *columns)
{
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE Button = ? AND FormatHeight = ? AND %3 "
                       "ORDER BY ID LIMIT 1")
            .arg(QLatin1String(columns), TemplateTableName(table), QLatin1String(condition)));
    query.addBindValue(button);
    query.addBindValue(labelHeight);
    // Returns the query positioned on its row, so callers read the columns in the order they were
    // asked; a failed query is treated the same as no such row.
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query;
}

bool WriteColumn(const QSqlDatabase &db, TemplateTable table, int button, int labelHeight,
                 const char *row, const char *column, const QVariant &value, QString *error)
{
    // Only the row's ID is fetched, and the UPDATE targets that ID, so when several rows meet the
    // condition only the first one changes.
    const std::optional<QSqlQuery> found = FirstRow(db, table, button, labelHeight, row, "ID");
    // A template without that row counts as success with nothing written.
    if (!found)
        return true;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?")
                      .arg(TemplateTableName(table), QLatin1String(column)));
    query.addBindValue(value);
    query.addBindValue(found->value(0));
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

// Records the engine's text and rolls back the transaction the caller opened; it always returns
// false, so callers return its result directly.
bool Fail(QSqlDatabase &db, const QSqlError &sqlError, QString *error)
{
    *error = sqlError.text();
    db.rollback();
    return false;
}

} // namespace

TemplateSettings ReadTemplateSettings(const QSqlDatabase &db, TemplateTable table, int button,
                                      int labelHeight)
{
    TemplateSettings settings;
    if (const auto row = FirstRow(db, table, button, labelHeight, kNameRow, "Value"))
        settings.name = row->value(0).toString();
    if (const auto row =
            FirstRow(db, table, button, labelHeight, kBarcodeRow, "Value, BarcodePrefix")) {
        settings.layout = row->value(0).toString();
        // A NULL BarcodePrefix reads as 0.
        settings.prefix = row->value(1).toLongLong();
    }
    if (const auto row =
            FirstRow(db, table, button, labelHeight, kAdvertisingRow, "Value, Scale")) {
        settings.advertising = row->value(0).toString();
        // advertisingScale stays empty for a NULL Scale, which AdvertisingLineLength then treats
        // as 1.
        if (!row->value(1).isNull())
            settings.advertisingScale = row->value(1).toLongLong();
    }
    return settings;
}

bool WriteTemplateLayout(const QSqlDatabase &db, TemplateTable table, int button, int labelHeight,
                         const QString &layout, QString *error)
{
    return WriteColumn(db, table, button, labelHeight, kBarcodeRow, "Value", layout, error);
}

bool WriteTemplatePrefix(const QSqlDatabase &db, TemplateTable table, int button, int labelHeight,
                         qint64 prefix, QString *error)
{
    return WriteColumn(db, table, button, labelHeight, kBarcodeRow, "BarcodePrefix", prefix, error);
}

bool WriteTemplateAdvertising(const QSqlDatabase &db, TemplateTable table, int button,
                              int labelHeight, const QString &text, QString *error)
{
    return WriteColumn(db, table, button, labelHeight, kAdvertisingRow, "Value", text, error);
}

int AdvertisingLineLength(std::optional<qint64> scale)
{
    // Example: Scale 4 gives CharsPer54mm(4), Scale 12 or -1 gives 54, and no Scale uses
    // CharsPer54mm(1).
    const qint64 value = scale.value_or(1);
    return value >= 0 && value <= 10 ? CharsPer54mm(int(value)) : 54;
}

QStringList AdvertisingLines(const QString &value)
{
    // Without the isEmpty test, splitting an empty value would give one empty line; "a||b" gives
    // three lines, the middle one empty.
    return value.isEmpty() ? QStringList() : value.split(QLatin1Char('|'));
}

QString JoinAdvertising(const QStringList &enabledLines)
{
    // The cut applies to the joined text, so it can end inside a line or right after a separator.
    return enabledLines.join(QLatin1Char('|')).left(kMaxAdvertising);
}

bool SetTemplateHeights(const QSqlDatabase &db, int labelHeight, QString *error)
{
    // QSqlDatabase is a handle to a connection: this non-const copy opens the transaction on the
    // same connection that the queries below use through db.
    QSqlDatabase database = db;
    if (!database.transaction()) {
        *error = database.lastError().text();
        return false;
    }
    for (TemplateTable table : {TemplateTable::Main, TemplateTable::Total}) {
        // A table that holds a template of a button at several heights (the
        // stored empty projects carry all three sizes) is not one set: giving
        // all its rows one height would make the first of them, of another
        // size, the template of every size.
        QSqlQuery sets(db);
        // One row back means some button has more than one FormatHeight, and then the whole table
        // is skipped.
        if (!sets.exec(
                QStringLiteral(
                    "SELECT 1 FROM %1 GROUP BY Button HAVING count(DISTINCT FormatHeight) > 1 "
                    "LIMIT 1")
                    .arg(TemplateTableName(table))))
            return Fail(database, sets.lastError(), error);
        if (sets.next())
            continue;
        QSqlQuery query(db);
        // Rows already at that height are left untouched: the size change runs
        // at every preview refresh.
        query.prepare(QStringLiteral("UPDATE %1 SET FormatHeight = ? WHERE FormatHeight IS NOT ?")
                          .arg(TemplateTableName(table)));
        // The height is bound twice, once as the new value and once for IS NOT, which also matches
        // NULL heights that <> would skip.
        query.addBindValue(labelHeight);
        query.addBindValue(labelHeight);
        // Any failure rolls back both tables, including a table that was already updated.
        if (!query.exec())
            return Fail(database, query.lastError(), error);
    }
    if (!database.commit())
        return Fail(database, database.lastError(), error);
    return true;
}

bool MoveGoodsToLabelHeight(const QSqlDatabase &db, int labelHeight, QString *error)
{
    // Goods share few template numbers: each number's new one is looked up once.
    QHash<qint64, int> moved[2];
    // Maps a good's stored FormatNumber to its template's button, then to that button's name-row
    // FormatNumber at labelHeight. Example: stored 12, whose first row has Button 2, where the
    // button 2 name row at the new height carries 17, gives 17. A number without rows gives button
    // 0; a button with no name row at that height gives -1.
    auto newNumber = [&](TemplateTable table, const QVariant &stored) {
        QHash<qint64, int> &cache = moved[table == TemplateTable::Main ? 0 : 1];
        const qint64 number = stored.toLongLong(); // NULL counts as 0
        const auto found = cache.constFind(number);
        if (found != cache.constEnd())
            return found.value();
        const int button = FindTemplateButton(db, table, int(number)).button;
        const int result = FindTemplateFormatNumber(db, table, button, labelHeight);
        cache.insert(number, result);
        return result;
    };

    QSqlDatabase database = db;
    if (!database.transaction()) {
        *error = database.lastError().text();
        return false;
    }
    QSqlQuery goods(db);
    goods.setForwardOnly(true);
    if (!goods.exec(
            QStringLiteral("SELECT ID, MainLabelFormatNumber, TotalLabelFormatNumber FROM Goods")))
        return Fail(database, goods.lastError(), error);
    // Each entry is the ID, the new main number and the new total number; all entries are gathered
    // before the first UPDATE, so no update runs while the forward-only SELECT over Goods is being
    // stepped.
    QList<std::array<qint64, 3>> changes;
    while (goods.next())
        changes.append({goods.value(0).toLongLong(), newNumber(TemplateTable::Main, goods.value(1)),
                        newNumber(TemplateTable::Total, goods.value(2))});
    QSqlQuery update(db);
    update.prepare(QStringLiteral(
        "UPDATE Goods SET MainLabelFormatNumber = ?, TotalLabelFormatNumber = ? WHERE ID = ?"));
    // Binding order follows the placeholders: main number, total number, then ID.
    for (const auto &change : std::as_const(changes)) {
        update.addBindValue(change[1]);
        update.addBindValue(change[2]);
        update.addBindValue(change[0]);
        if (!update.exec())
            return Fail(database, update.lastError(), error);
    }
    if (!database.commit())
        return Fail(database, database.lastError(), error);
    return true;
}

bool WriteGoodLabelFormat(const QSqlDatabase &db, qint64 goodId, TemplateTable table,
                          int formatNumber, QString *error)
{
    QSqlQuery query(db);
    // The column name is one of two fixed strings chosen by table.
    query.prepare(QStringLiteral("UPDATE Goods SET %1 = ? WHERE ID = ?")
                      .arg(table == TemplateTable::Main
                               ? QStringLiteral("MainLabelFormatNumber")
                               : QStringLiteral("TotalLabelFormatNumber")));
    query.addBindValue(formatNumber);
    query.addBindValue(goodId);
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}
