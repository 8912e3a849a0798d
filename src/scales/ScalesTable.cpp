/*
 * Keeps the project's Scales table in step with the scales list: it reads rows into ScaleRow
 * values, saves the panel, deletes rows, stores ticks and check results, and merges the scales a
 * search found. Most writes go through Exec, which binds values by position and keeps the
 * database's text in m_lastError when it fails. Edits and deletions read the rows before and after
 * the change, so RemoveSentCopiesOfGone can drop the sent copy of a connection that no row names
 * any more. A new ID is MaxId() + 1, read just before each write.
 */
#include "scales/ScalesTable.h"

#include "app/Log.h"
#include "app/SentCopyFolders.h"
#include "scales/ScaleTexts.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// The order here fixes the indexes 0..7 that ReadRows reads by position, so a change to it needs
// the value(n) calls changed as well.
const char *const kColumns = "rowid, ID, Name, Number, Connection, State, LastDate, Used";
}

// Binds values in order to the '?' placeholders, so their count and order must match the SQL;
// false with m_lastError set when prepare or exec fails.
bool ScalesTable::Exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(m_db);
    if (!query.prepare(sql)) {
        m_lastError = query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}

// A non-string value counts when it is non-zero as a number, so -1 and 2 both count. A string is
// trimmed first: " True " is not "False" and is not a number, so it counts; "0" and "0.0" parse to
// 0 and do not.
bool ScalesTable::IsUsedValue(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() != QMetaType::QString)
        return value.toDouble() != 0;
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return !isNumber || number != 0;
}

bool ScalesTable::ReadRows(QVector<ScaleRow> &rows, bool usedOnly) const
{
    // Cleared first, so a failed or missing table never leaves a caller's earlier rows in place.
    rows.clear();
    // Projects of the editions without a direct upload have no such table:
    // no scales, which is not an error.
    if (!m_db.tables().contains(QStringLiteral("Scales"), Qt::CaseInsensitive))
        return true;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("select %1 from Scales order by rowid").arg(QLatin1String(kColumns)))) {
        m_lastError = query.lastError().text();
        return false;
    }
    while (query.next()) {
        ScaleRow row;
        row.rowId = query.value(0).toLongLong();
        row.id = query.value(1).toInt();
        row.name = query.value(2).toString();
        row.number = query.value(3).toLongLong();
        row.connection = query.value(4).toString();
        row.state = query.value(5).toString();
        row.lastDate = query.value(6).toString();
        row.used = IsUsedValue(query.value(7));
        // The whole table is always read; usedOnly only filters here.
        if (row.used || !usedOnly)
            rows.append(row);
    }
    // A damaged page shows up part-way through the rows.
    if (query.lastError().isValid()) {
        m_lastError = query.lastError().text();
        // A partial list is dropped so it is never taken for the whole table.
        rows.clear();
        return false;
    }
    return true;
}

QVector<ScaleRow> ScalesTable::Rows() const
{
    QVector<ScaleRow> rows;
    // The success flag is dropped: a failed read gives the empty vector that ReadRows left.
    ReadRows(rows);
    return rows;
}

bool ScalesTable::Exists(qint64 rowId) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("select count(*) from Scales where rowid = ?"));
    query.addBindValue(rowId);
    // A failed query and a missing row both give false.
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

int ScalesTable::MaxId() const
{
    QSqlQuery query(m_db);
    if (query.exec(QStringLiteral("Select max(ID) as cnt from Scales")) && query.next())
        return query.value(0).toInt(); // NULL on an empty table gives 0
    return 0;
}

bool ScalesTable::ConnectionExists(const QString &connection) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("select count(*) from Scales where Connection = ?"));
    query.addBindValue(connection);
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

qint64 ScalesTable::SavePanel(qint64 editRowId, const QString &nameField, const QString &connection,
                              qint64 number)
{
    // Read before the write, so an edited row also gets a fresh ID: with IDs 1 and 3, editing the
    // row with ID 1 gives it 4.
    const int id = MaxId() + 1;
    const QString name = nameField.isEmpty() ? ScaleTexts::DefaultName(number) : nameField;
    const QString state = number == 0 ? ScaleTexts::Offline() : ScaleTexts::Online();
    if (editRowId >= 0) {
        // Another connection is most likely another device: the copy of what
        // the old one received describes nothing in the list any more.
        QVector<ScaleRow> before;
        // The result is ignored: if this read fails, before stays empty and no copy is removed.
        ReadRows(before);
        if (!Exec(QStringLiteral("update Scales set ID = ?, Name = ?, Connection = ?, Number = ?, "
                                 "State = ? where rowid = ?"),
                  {id, name, connection, number, state, editRowId}))
            return -1;
        // Reached only after the update succeeded; Used is left as it was on an edit.
        RemoveSentCopiesOfGone(before);
        return editRowId;
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("insert into Scales (ID, Name, Connection, Number, State, Used) "
                                 "values (?, ?, ?, ?, ?, 1)"));
    for (const QVariant &value : QVariantList{id, name, connection, number, state})
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return -1;
    }
    // The new row's rowid; Used is written as 1 only on this path.
    return query.lastInsertId().toLongLong();
}

bool ScalesTable::Delete(const QVector<qint64> &rowIds)
{
    QVector<ScaleRow> before;
    // If this read fails, before is empty and nothing is removed after the deletions.
    ReadRows(before);
    bool deleted = true;
    // Stops at the first failure; rows deleted before it stay deleted, and the cleanup below still
    // runs for them.
    for (qint64 rowId : rowIds)
        if (!Exec(QStringLiteral("delete from Scales where rowid = ?"), {rowId})) {
            deleted = false;
            break;
        }
    RemoveSentCopiesOfGone(before);
    return deleted;
}

void ScalesTable::RemoveSentCopiesOfGone(const QVector<ScaleRow> &before) const
{
    QVector<ScaleRow> after;
    if (!ReadRows(after))
        return; // which rows went is unknown: every copy stays
    // Connections still named after the change; a connection shared by two rows stays while one of
    // them remains.
    QSet<QString> left;
    for (const ScaleRow &row : after)
        left.insert(row.connection);
    for (const ScaleRow &row : before) {
        QString error;
        // A failed removal is only logged and does not change the caller's result.
        if (!left.contains(row.connection) && !SentCopyFolders::Remove(row.connection, &error))
            WriteLog(error);
    }
}

bool ScalesTable::SetUsed(qint64 rowId, bool used)
{
    // Always stores 1 or 0, which IsUsedValue reads back as ticked or not.
    return Exec(QStringLiteral("update Scales set Used = ? where rowid = ?"),
                {used ? 1 : 0, rowId});
}

bool ScalesTable::SetCheckResult(qint64 rowId, bool online, qint64 number)
{
    // Offline keeps the stored number.
    if (online)
        return Exec(QStringLiteral("update Scales set State = ?, Number = ? where rowid = ?"),
                    {ScaleTexts::Online(), number, rowId});
    return Exec(QStringLiteral("update Scales set State = ? where rowid = ?"),
                {ScaleTexts::Offline(), rowId});
}

bool ScalesTable::SetLastDate(qint64 rowId, const QString &text)
{
    return Exec(QStringLiteral("update Scales set LastDate = ? where rowid = ?"), {text, rowId});
}

bool ScalesTable::MergeFound(const QVector<FoundScale> &found)
{
    // Every row, found or not, is marked first; a found connection that is already listed gets the
    // same state again and no new row.
    if (!Exec(QStringLiteral("update Scales set State = ?"), {ScaleTexts::Merging()}))
        return false;
    for (const FoundScale &scale : found) {
        if (ConnectionExists(scale.connection)) {
            if (!Exec(QStringLiteral("update Scales set State = ? where Connection = ?"),
                      {ScaleTexts::Merging(), scale.connection}))
                return false;
            continue;
        }
        bool isNumber = false;
        // A number that is not a decimal integer is stored as 0 while the name keeps the text:
        // "12a" gives Number 0 and the name "Весы-12a".
        qint64 number = scale.number.toLongLong(&isNumber);
        if (!isNumber)
            number = 0;
        // MaxId is asked per insert, so two new scales on a table whose highest ID is 5 get 6 and
        // 7. A repeated connection in found is inserted once, because ConnectionExists sees the
        // first insert. A failure returns false with earlier inserts kept.
        if (!Exec(QStringLiteral("insert into Scales (ID, Name, Connection, Number, State, Used) "
                                 "values (?, ?, ?, ?, ?, 1)"),
                  {MaxId() + 1, QStringLiteral("Весы-") + scale.number, scale.connection, number,
                   ScaleTexts::Merging()}))
            return false;
    }
    return true;
}
