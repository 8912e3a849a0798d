#pragma once

#include <QString>

// QLockFile creates its lock file first and writes the holder's pid into it
// next; a process killed in between leaves an empty file that QLockFile can
// only age out (30 s by default, never with a stale time of 0). A live holder
// keeps the file flock()ed, so an empty file nobody has locked is abandoned.
// Removes such a file and returns true; a lock file with a pid in it is left
// to QLockFile's own check of that process.
bool RemoveAbandonedLockFile(const QString &path);
