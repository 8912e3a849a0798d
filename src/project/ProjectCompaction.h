#pragma once

#include <QString>

// Compacts the project database at path in place: the database is copied into
// a fresh temporary file "mdb..." in the same folder, which then replaces the
// original. Returns an empty text on success, else the error text for the
// user; the file at path is then left as it was, also when it fails SQLite's
// integrity_check. Copies left behind by a compaction that was killed are removed
// first. No connection may have the file open: it is replaced by another file.
QString CompactProjectDatabase(const QString &path);

// Removes "mdb" + six letters or digits (and its -journal, -wal, -shm) from folder.
void RemoveLeftoverCompactionCopies(const QString &folder);
