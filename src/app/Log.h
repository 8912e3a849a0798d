#pragma once

#include <QString>

// Diagnostic log "Log.txt": one line per entry, "hh:mm:ss " + text + CR LF.
// Each entry opens, appends and closes the file, so the file is complete
// after every line. Writing never fails towards the caller.
namespace Log {

// Points the log at a file and truncates it (done once at start, whether or
// not logging is enabled).
void Start(const QString &filePath, bool enabled);
void SetEnabled(bool enabled);
bool IsEnabled();
QString FilePath();

} // namespace Log

// Appends one line when logging is on. Safe to call from any thread.
void WriteLog(const QString &text);
