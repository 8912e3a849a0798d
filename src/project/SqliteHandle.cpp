/*
 * Reaches the raw SQLite connection under a Qt SQL one, and formats SQLite's last error the way Qt
 * SQL words its own.
 */
#include "project/SqliteHandle.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds a sqlite3 pointer, so its data is read as a pointer to that pointer.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QString SqliteErrorText(sqlite3 *db, const char *doing)
{
    return QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char(' ') + QLatin1String(doing);
}
