#pragma once

#include <QString>

// The program writes a file it replaces under a temporary name beside it,
// ".NAME.lumora-XXXXXX", and holds an flock() on that file for as long as
// the writer lives. A writer that was killed leaves its file unlocked; the
// next writer into the same folder, or the next start for the program's own
// folders, removes it.

// The QTemporaryFile template for a file that will replace finalPath.
QString TemporaryFileTemplate(const QString &finalPath);

// Removes from folder the files of killed writers: names made from the
// template (and the name a library appends to it for a copy of its own),
// regular files only, nobody holding a lock on them, and last written
// LeftoverAgeSecs or more before Clock::CurrentDateTime(). The lock keeps
// every live writer of ours; the age keeps a library's copy, which carries
// no lock but is written to as long as its writer runs. Returns how many
// files went.
constexpr int LeftoverAgeSecs = 10 * 60;
int RemoveLeftoverTemporaryFiles(const QString &folder);
