#pragma once

#include <QSqlDatabase>
#include <QString>

// The project schema: the SQL every stored image is built from.
QString ProjectSchemaSql();

// The "CREATE TABLE <table> (...)" statement of the schema; empty when the
// schema has no such table.
QString TableDefinitionSql(const QString &table);

// Creates the empty Scales table when the open project lacks it (files of the
// editions without direct upload have none), so the rest of the load can open
// it. True when the table exists afterwards.
bool EnsureScalesTable(const QSqlDatabase &db, QString *error = nullptr);

// Creates the index on Goods(PLU) when missing, so that looking a good up by
// its PLU does not scan the table. An extra index changes nothing a reader of
// the file relies on. False with the database's text when it cannot be made
// (a read-only file): lookups still work then, only slower.
bool EnsureGoodsPluIndex(const QSqlDatabase &db, QString *error = nullptr);
