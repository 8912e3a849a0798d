// "Vagora.ini" and "Driver.ini" as another program or a user left them: read
// the keys the program reads, write one, and read it back. A written key reads
// back as written, and the other keys keep their values.
#include "app/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumora-fuzz-ini-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Driver.ini"));
    {
        QFile file(path);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    IniFile ini(path);
    const QString lcid =
        ini.Read(QStringLiteral("Settings"), QStringLiteral("LCID"), QStringLiteral("419"));
    const QString etikon =
        ini.Read(QStringLiteral("Settings"), QStringLiteral("Etikon"), QString());
    const QString logging =
        ini.Read(QStringLiteral("settings"), QStringLiteral("logging"), QStringLiteral("1"));

    Require(ini.Write(QStringLiteral("Settings"), QStringLiteral("LCID"), QStringLiteral("409")));
    Require(ini.Read(QStringLiteral("Settings"), QStringLiteral("LCID"), QString())
            == QLatin1String("409"));
    Require(ini.Read(QStringLiteral("Settings"), QStringLiteral("Etikon"), QString()) == etikon);
    Require(ini.Read(QStringLiteral("settings"), QStringLiteral("logging"), QStringLiteral("1"))
            == logging);
    Q_UNUSED(lcid);
    return 0;
}
