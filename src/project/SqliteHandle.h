#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// The SQLite connection under a Qt SQL one; nullptr for another driver or a
// closed connection. Bulk reads and writes go through it directly, where Qt's
// per-value work costs more than SQLite's own.
sqlite3 *SqliteHandle(const QSqlDatabase &db);

// SQLite's last message on db followed by what was being done, as Qt SQL words
// its errors ("... Unable to execute statement").
QString SqliteErrorText(sqlite3 *db, const char *doing);
