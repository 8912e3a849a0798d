/*
 * Reads and writes the seven "Settings" keys of Driver.ini in the driver folder through IniFile.
 * ReadAtStart keeps what it found, or the defaults, in memory and writes all seven back with
 * Etikon and AppFolder set to this program's values. WriteAtClose later writes the kept values,
 * which puts back the Etikon and AppFolder seen at start.
 */
#include "app/DriverSettings.h"

#include "app/AppPaths.h"
#include "app/IniFile.h"
#include "app/InstalledData.h"

namespace {
const QString kSection = QStringLiteral("Settings");
}

QString DriverSettings::FilePath()
{
    return DriverFolder() + QStringLiteral("Driver.ini");
}

QString DriverSettings::DefaultEtikonPath(const QString &programFolder)
{
    // Beside the program in the build tree, under lib/lumora/ once installed.
    return InstalledProgramPath(QStringLiteral("Etikon/Etikon"), programFolder);
}

QString DriverSettings::ReadValue(const QString &key, const QString &def)
{
    // Opens the file anew on each call, so it sees whatever the file holds now, including the
    // values ReadAtStart rewrote.
    return IniFile(FilePath()).Read(kSection, key, def);
}

DriverSettings DriverSettings::ReadAtStart(const QString &programFolder)
{
    // The folders exist before IniFile writes into them.
    CreateFolder(MakerFolder());
    CreateFolder(DriverFolder());
    IniFile ini(FilePath());
    const QString defaultEtikon = DefaultEtikonPath(programFolder);
    DriverSettings s;
    s.mode = ini.Read(kSection, QStringLiteral("Mode"), QStringLiteral("0"));
    s.logging = ini.Read(kSection, QStringLiteral("Logging"), QStringLiteral("1"));
    s.etikon = ini.Read(kSection, QStringLiteral("Etikon"), defaultEtikon);
    s.appFolder = ini.Read(kSection, QStringLiteral("AppFolder"), DriverFolder());
    s.lcid = ini.Read(kSection, QStringLiteral("LCID"), QStringLiteral("419"));
    s.connectTimeout = ini.Read(kSection, QStringLiteral("ConnectTimeout"), QStringLiteral("0"));
    s.waitComTimeout = ini.Read(kSection, QStringLiteral("WaitComTimeout"), QStringLiteral("100"));

    // Every Read above runs before these Writes, so s keeps the file's earlier Etikon and
    // AppFolder while the file gets this program's.
    ini.Write(kSection, QStringLiteral("Etikon"), defaultEtikon);
    ini.Write(kSection, QStringLiteral("AppFolder"), DriverFolder());
    ini.Write(kSection, QStringLiteral("Mode"), s.mode);
    ini.Write(kSection, QStringLiteral("Logging"), s.logging);
    ini.Write(kSection, QStringLiteral("LCID"), s.lcid);
    ini.Write(kSection, QStringLiteral("ConnectTimeout"), s.connectTimeout);
    ini.Write(kSection, QStringLiteral("WaitComTimeout"), s.waitComTimeout);
    return s;
}

void DriverSettings::WriteAtClose() const
{
    CreateFolder(MakerFolder());
    CreateFolder(DriverFolder());
    IniFile ini(FilePath());
    ini.Write(kSection, QStringLiteral("Mode"), mode);
    ini.Write(kSection, QStringLiteral("Logging"), logging);
    ini.Write(kSection, QStringLiteral("Etikon"), etikon);
    ini.Write(kSection, QStringLiteral("AppFolder"), appFolder);
    ini.Write(kSection, QStringLiteral("LCID"), lcid);
    ini.Write(kSection, QStringLiteral("ConnectTimeout"), connectTimeout);
    ini.Write(kSection, QStringLiteral("WaitComTimeout"), waitComTimeout);
}
