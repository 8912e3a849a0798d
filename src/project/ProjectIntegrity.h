#pragma once

#include <QSqlDatabase>
#include <QString>

// SQLite's integrity_check over an open project: a file cut short or with a
// damaged page opens and may even answer its first queries, yet reads wrong
// rows further on; an index that no longer matches its table (which the
// cheaper quick_check does not look for) hands out another row's values.
// Returns an empty text when the file is whole, else the engine's own text.
QString CheckProjectIntegrity(const QSqlDatabase &db);

// The same over the file at path, on a read-only connection of its own, so
// it may run on any thread.
QString CheckProjectFileIntegrity(const QString &path);
