#pragma once

#include <QString>

// The seven values of the shared "Driver.ini" (section "Settings") that the
// program keeps from start to close. While the program runs, "Etikon" points to
// the label editor beside the program and "AppFolder" to the driver folder; at
// close the values found at start are put back.
class DriverSettings
{
public:
    QString mode;
    QString logging;
    QString etikon;
    QString appFolder;
    QString lcid;
    QString connectTimeout;
    QString waitComTimeout;

    // Creates the folders, reads the seven keys (defaults for the missing ones)
    // and writes them back with Etikon and AppFolder pointing at this program.
    static DriverSettings ReadAtStart(const QString &programFolder);
    // Writes the values kept in memory back (the only work done at close).
    void WriteAtClose() const;

    // One value read from the file directly, for callers that need the
    // current file content ("LCID", "Etikon", "AppFolder").
    static QString ReadValue(const QString &key, const QString &def);

    static QString FilePath();
    static QString DefaultEtikonPath(const QString &programFolder);
};
