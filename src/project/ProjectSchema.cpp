/*
 * Pulls table definitions out of the bundled schema resource, and adds the Scales table and the
 * Goods PLU index to an open project when they are missing, passing the engine's text back on
 * failure.
 */
#include "project/ProjectSchema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

QString ProjectSchemaSql()
{
    QFile file(QStringLiteral(":/project/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString TableDefinitionSql(const QString &table)
{
    // Statements of the schema end with ";" and hold no ";" inside.
    const QRegularExpression statement(
        QStringLiteral("CREATE TABLE %1 \\([^;]*\\)").arg(QRegularExpression::escape(table)));
    // The schema is read from the resource again on every call. The escaped name must be followed
    // by a blank and "(", so "Scale" does not match "CREATE TABLE Scales (".
    const QRegularExpressionMatch match = statement.match(ProjectSchemaSql());
    return match.hasMatch() ? match.captured(0) : QString();
}

bool EnsureScalesTable(const QSqlDatabase &db, QString *error)
{
    const QString name = QStringLiteral("Scales");
    if (db.tables().contains(name, Qt::CaseInsensitive))
        return true;
    QSqlQuery query(db);
    if (query.exec(TableDefinitionSql(name)))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool EnsureGoodsPluIndex(const QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS GoodsPLU ON Goods (PLU)")))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}
