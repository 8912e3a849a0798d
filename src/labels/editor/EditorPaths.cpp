/*
 * Builds the folder set for the label editor hand-over from the maker folder and the edition, and
 * reads or writes single keys of the driver's ini file under the "Settings" section. Each read
 * opens the ini file again through IniFile, so no value is cached between calls. The LCID check
 * accepts only one to eight hexadecimal digits.
 */
#include "labels/editor/EditorPaths.h"

#include "app/IniFile.h"

namespace {

const QString kSection = QStringLiteral("Settings");

// Every driver read goes through here with the same section, so the three getters differ only in
// key and fallback.
QString ReadDriver(const EditorPaths &paths, const QString &key, const QString &def)
{
    return IniFile(paths.DriverIniPath()).Read(kSection, key, def);
}

} // namespace

QString EditorFolder(Edition edition, const QString &makerFolder)
{
    return makerFolder
           + (edition == Edition::DesignIntegration
                  ? QStringLiteral("LumoraDesignIntegrationEditor/")
                  : QStringLiteral("LumoraDesignEditor/"));
}

EditorPaths EditorPaths::For(Edition edition, const QString &makerFolder)
{
    EditorPaths paths;
    paths.makerFolder = makerFolder;
    paths.projectFolder = makerFolder + EditionDataFolderName(edition);
    paths.editorFolder = EditorFolder(edition, makerFolder);
    // driverFolder is "Ondrel/" under the maker folder for every edition, unlike editorFolder,
    // which depends on the edition.
    paths.driverFolder = makerFolder + QStringLiteral("Ondrel/");
    return paths;
}

QString DriverEditorProgram(const EditorPaths &paths)
{
    return ReadDriver(paths, QStringLiteral("Etikon"), QString());
}

QString DriverAppFolder(const EditorPaths &paths)
{
    return ReadDriver(paths, QStringLiteral("AppFolder"), QString());
}

QString DriverEditorLcid(const EditorPaths &paths)
{
    return ReadDriver(paths, QStringLiteral("LCID"), QStringLiteral("419"));
}

bool WriteDriverAppFolder(const EditorPaths &paths, const QString &value)
{
    return IniFile(paths.DriverIniPath()).Write(kSection, QStringLiteral("AppFolder"), value);
}

bool IsFolderSafeLcid(const QString &lcid)
{
    // An empty text is refused, so "" never becomes a folder name; more than eight characters
    // fails too. For example "419" passes, while "0x19" fails at the "x" in the loop below.
    if (lcid.isEmpty() || lcid.size() > 8)
        return false;
    for (const QChar c : lcid) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                         || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                         || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
    }
    return true;
}
