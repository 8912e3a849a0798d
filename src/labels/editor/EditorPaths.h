#pragma once

#include "app/Edition.h"

#include <QString>

// Folders of the hand-over to the label editor. Folder texts end with "/".
struct EditorPaths
{
    QString makerFolder;
    QString projectFolder; // the edition's DataFolder: "db_ru.sdb", "LabelFormats_ru.dat" ...
    QString editorFolder;  // EditorFolder: where the editor works
    QString driverFolder;  // holds "Driver.ini"

    static EditorPaths For(Edition edition, const QString &makerFolder);
    QString DriverIniPath() const { return driverFolder + QStringLiteral("Driver.ini"); }
    QString EditorFormatsPath() const { return editorFolder + QStringLiteral("LabelFormats.dat"); }
};

// "LumoraDesignIntegrationEditor/" or "LumoraDesignEditor/" under makerFolder.
QString EditorFolder(Edition edition, const QString &makerFolder);

// The "Driver.ini" values of the hand-over, read from the file at each call:
// the label editor and the user may change them while this program runs.
QString DriverEditorProgram(const EditorPaths &paths); // "Etikon", empty when missing
QString DriverAppFolder(const EditorPaths &paths);     // "AppFolder", empty when missing
QString DriverEditorLcid(const EditorPaths &paths);    // "LCID", "419" when missing
bool WriteDriverAppFolder(const EditorPaths &paths, const QString &value);

// An LCID is used as a folder name only when it is a plain hexadecimal number,
// so a value like "../x" can never point outside EditorFolder.
bool IsFolderSafeLcid(const QString &lcid);
