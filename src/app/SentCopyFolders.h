#pragma once

#include <QString>

// Where the data last sent to each scale is kept: one folder per scale under
// a root in the data folder, named from the scale's connection. The root is
// process-wide (set by the start of the window and of the command line);
// while it is empty nothing is kept.
namespace SentCopyFolders {

// "SentToScales/" under the edition's data folder.
QString RootIn(const QString &dataFolder);
void SetRoot(const QString &root);
QString Root();

// A name that stays one entry of the root whatever the connection holds: a
// readable part (letters, digits, '.', '-' and '_', no "..", no leading dot)
// and a hash of the whole connection text.
QString FolderName(const QString &connection);
// Root() + FolderName(connection), or empty while there is no root.
QString FolderFor(const QString &connection);

// Removes the scale's copy and its mark; true when none is left. A copy that
// stays is marked unreliable; *error tells what stayed.
bool Remove(const QString &connection, QString *error = nullptr);

// The scale's copy no longer tells what the scale holds (a newer upload could
// not be kept). The mark lives beside the root ("SentToScales-unreliable/"),
// so it holds even where the root cannot be written, and for the rest of the
// process in memory; then the stale copy is removed. False with *error when
// neither the mark could be written nor the copy removed: only this process
// knows then.
bool MarkUnreliable(const QString &connection, QString *error = nullptr);
bool IsUnreliable(const QString &connection);
// Drops the mark once a fresh copy is in place; false with *error when the
// mark stays.
bool ClearUnreliable(const QString &connection, QString *error = nullptr);

} // namespace SentCopyFolders
