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

// Whether compacting the project at path pays at start: its free pages are
// more than a quarter of the file (what PRAGMA freelist_count / page_count
// report, read from the header), a write-heavy action asked for it
// (RequestCompaction), or the file needs the read-write open that
// compaction makes (a journal left by a write cut short, a header that is not
// a plain SQLite one: the compaction's own check reports it as before).
bool CompactionPays(const QString &path);

// Asks for the compaction of path at the next start, after an action that
// rewrote much of it (an import replaces the catalogue). Kept in the notes
// folder ("CompactProjects"); without one nothing is kept.
void RequestCompaction(const QString &path);
bool CompactionRequested(const QString &path);
