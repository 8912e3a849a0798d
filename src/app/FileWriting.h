#pragma once

#include <QByteArray>
#include <QString>

// The program's ways of putting bytes into files, one of each.

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString &path, QByteArray *bytes, QString *error = nullptr);

// Writes through a temporary file in the same folder, renamed over path at
// the end: a reader sees the old file or the whole new one, never a part.
// The new file keeps the permissions and, where allowed, the owner of the
// one it replaces.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Creates the file anew and flushes it to the device before returning, so a
// removable medium pulled out right after holds the whole file.
bool WriteFileSynced(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The whole of source, written to target atomically.
bool CopyFileReplacing(const QString &source, const QString &target);
// The whole of source, written to target and flushed to its device.
bool CopyFileSynced(const QString &source, const QString &target);
