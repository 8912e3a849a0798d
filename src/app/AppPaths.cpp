/*
 * Builds the program's folder and file paths from the per-user XDG data folder, the edition and
 * the program folder. For fills every field except languageFolder, which SetLanguage sets later
 * from an LCID and the stored programFolder, so SetLanguage must come after For.
 */
#include "app/AppPaths.h"

#include "app/InstalledData.h"
#include "app/ScaleLanguage.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// Adds the slash only when it is missing, so "a" and "a/" both give "a/"; an empty string becomes
// "/".
QString WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
} // namespace

QString MakerFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
           + QStringLiteral("Tarvik/");
}

QString DriverFolder()
{
    return MakerFolder() + QStringLiteral("Ondrel/");
}

void CreateFolder(const QString &folder)
{
    // The XDG data folder itself may be missing on a fresh account, so the
    // whole chain is created, not only the last level.
    QDir().mkpath(folder);
}

AppPaths AppPaths::For(Edition edition, const QString &programFolder)
{
    AppPaths paths;
    paths.makerFolder = MakerFolder();
    paths.dataFolder = paths.makerFolder + EditionDataFolderName(edition);
    paths.projectDatabasePath = paths.dataFolder + QStringLiteral("Data.mdb");
    paths.programSettingsPath = paths.dataFolder + QStringLiteral("Vagora.ini");
    paths.logPath = paths.dataFolder + QStringLiteral("Log.txt");
    // The same value DriverFolder() gives, built from the makerFolder already computed.
    paths.driverFolder = paths.makerFolder + QStringLiteral("Ondrel/");
    paths.driverSettingsPath = paths.driverFolder + QStringLiteral("Driver.ini");
    paths.programFolder = WithSlash(programFolder);
    return paths;
}

void AppPaths::SetLanguage(uint32_t lcid)
{
    languageFolder = InstalledDataPath(
        QStringLiteral("Languages/") + LanguageFolderName(lcid) + QLatin1Char('/'), programFolder);
}
