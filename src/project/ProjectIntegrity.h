#pragma once

#include <QSqlDatabase>
#include <QString>

struct ProjectFileIdentity;

// SQLite's integrity_check over an open project: a file cut short or with a
// damaged page opens and may even answer its first queries, yet reads wrong
// rows further on; an index that no longer matches its table (which the
// cheaper quick_check does not look for) hands out another row's values.
// Returns an empty text when the file is whole, else the engine's own text.
QString CheckProjectIntegrity(const QSqlDatabase &db);

// The same over the file at path, on a read-only connection of its own, so
// it may run on any thread.
QString CheckProjectFileIntegrity(const QString &path);

// The check once per content of the file: skipped when the file's identity
// (ProjectFileIdentity) is one that passed before (PassedProjects), else run
// and, when it passes and the file did not change meanwhile, remembered.
// db must be a connection to a plain file path. checkedWhole, when given,
// tells whether the check ran. toRemember, when given, takes the identity of
// a file that passed instead (empty path: nothing to remember), for a caller
// that remembers it only once its own checks passed too.
QString CheckProjectIntegrityOnce(const QSqlDatabase &db, bool *checkedWhole = nullptr,
                                  ProjectFileIdentity *toRemember = nullptr);

// CheckProjectIntegrityOnce over the file at path, on a read-only
// connection of its own.
QString CheckProjectFileIntegrityOnce(const QString &path);

// SQLite's data_version of the connection: it changes when another
// connection commits to the file, never for the connection's own writes.
// -1 when it cannot be read.
qint64 DataVersion(const QSqlDatabase &db);

// After our own write to path through a connection that found the file
// whole and saw no other connection commit meanwhile (DataVersion unchanged),
// call with the connection closed: the new content needs no second check.
void RememberOwnWrite(const QString &path);
