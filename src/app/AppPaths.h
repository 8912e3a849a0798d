#pragma once

#include "app/Edition.h"

#include <QString>

// The program's folders and files. Folder names end with "/", so file names are
// appended directly.
struct AppPaths
{
    QString makerFolder;         // <XDG data>/Tarvik/
    QString dataFolder;          // makerFolder + edition folder
    QString projectDatabasePath; // dataFolder + "Data.mdb"
    QString programSettingsPath; // dataFolder + "Vagora.ini"
    QString logPath;             // dataFolder + "Log.txt"
    QString driverFolder;        // makerFolder + "Ondrel/"
    QString driverSettingsPath;  // driverFolder + "Driver.ini"
    QString programFolder;       // folder of the executable, with "/"
    QString languageFolder;      // programFolder + "Languages/" + LCID folder + "/"

    static AppPaths For(Edition edition, const QString &programFolder);
    // Sets languageFolder once the language is chosen.
    void SetLanguage(uint32_t lcid);
};

// The per-user application data folder + "Tarvik/".
QString MakerFolder();
QString DriverFolder();
// Creates the folder when missing; failures are left to whoever uses it.
void CreateFolder(const QString &folder);
