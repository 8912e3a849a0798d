#pragma once

#include <QString>

// Read-only files the program ships (font sheets, help, the label editor
// stand-in's files) live beside the executable in the build tree and under
// <prefix>/share/lumora/ once installed. Every reader asks here, so the build
// folder and an installed copy behave the same.
//
// Returns the absolute path of `relative` in the first tree that holds it:
// the executable's folder, then <exe>/../share/lumora/. When neither holds
// it, the path in the tree the executable runs from, so a message names the
// place a user would look. A trailing "/" in `relative` is kept.
QString InstalledDataPath(const QString &relative);

// Helper programs (the label editor stand-in): the executable's folder, then
// <exe>/../lib/lumora/.
QString InstalledProgramPath(const QString &relative);

// The same lookups from a given program folder (tests, other executables).
QString InstalledDataPath(const QString &relative, const QString &programFolder);
QString InstalledProgramPath(const QString &relative, const QString &programFolder);
