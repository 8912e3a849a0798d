/*
 * Resolves shipped files against two trees: the executable's folder, and a folder relative to it,
 * share/lumora for data and lib/lumora for helper programs. Both public pairs go through Lookup.
 */
#include "app/InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString Joined(const QString &folder, const QString &relative)
{
    QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    // QDir::cleanPath drops a trailing "/", so it is put back and "help/" stays a folder path.
    if (relative.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// `installedFolder` is relative to the executable's folder ("../share/lumora").
QString Lookup(const QString &relative, const QString &programFolder,
               const QString &installedFolder)
{
    const QString programDir = QDir(programFolder).absolutePath();
    const QString besideProgram = Joined(programDir, relative);
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
    const QString installedRoot = QDir::cleanPath(programDir + QLatin1Char('/') + installedFolder);
    const QString installed = Joined(installedRoot, relative);
    // Once the installed root exists as a folder, its path is returned even for a missing file, so
    // an installed copy names the installed place.
    if (QFileInfo::exists(installed) || QFileInfo(installedRoot).isDir())
        return installed;
    return besideProgram;
}

const QString kShareFolder = QStringLiteral("../share/lumora");
const QString kLibFolder = QStringLiteral("../lib/lumora");
} // namespace

QString InstalledDataPath(const QString &relative, const QString &programFolder)
{
    return Lookup(relative, programFolder, kShareFolder);
}

QString InstalledProgramPath(const QString &relative, const QString &programFolder)
{
    return Lookup(relative, programFolder, kLibFolder);
}

QString InstalledDataPath(const QString &relative)
{
    return InstalledDataPath(relative, QCoreApplication::applicationDirPath());
}

QString InstalledProgramPath(const QString &relative)
{
    return InstalledProgramPath(relative, QCoreApplication::applicationDirPath());
}
