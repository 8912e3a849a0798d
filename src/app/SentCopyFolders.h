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

// Removes the scale's copy; true when none is left. *error tells what stayed.
bool Remove(const QString &connection, QString *error = nullptr);

} // namespace SentCopyFolders
