/*
 * Turns etikon's command line into an EtikonStart, and finds the editor's database and formats
 * file from Driver.ini. Parse strips an optional leading "--apply FILE" and passes the rest to
 * ParseEditorCommandLine. Locate reads AppFolder and LCID from the Settings section, builds both
 * paths and opens the database read-only to check it.
 */
#include "EtikonStart.h"

#include "app/IniFile.h"
#include "labels/editor/EditorPaths.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

bool EtikonStart::Parse(const QStringList &arguments)
{
    QStringList handOver = arguments;
    // applyFile is cleared first, so a reused object never keeps an earlier file. A lone "--apply"
    // with nothing after it is not taken as a prefix and goes to the editor parser unchanged.
    applyFile.clear();
    if (handOver.size() >= 2 && handOver.first() == QStringLiteral("--apply")) {
        applyFile = handOver.at(1);
        handOver = handOver.mid(2);
        if (applyFile.isEmpty())
            return false;
    }
    return ParseEditorCommandLine(handOver, request);
}

bool EtikonFiles::Locate(const QString &driverIniPath, QString &error)
{
    const IniFile driver(driverIniPath);
    const QString section = QStringLiteral("Settings");
    QString appFolder = driver.Read(section, QStringLiteral("AppFolder"), QString());
    const QString language = driver.Read(section, QStringLiteral("LCID"), QStringLiteral("419"));
    if (appFolder.isEmpty()) {
        error = QStringLiteral("В файле ") + driverIniPath
                + QStringLiteral(" не задана папка AppFolder");
        return false;
    }
    if (!IsFolderSafeLcid(language)) {
        error = QStringLiteral("Неверный код языка LCID: ") + language;
        return false;
    }
    // With AppFolder "D:/Scale" and LCID "419", databasePath is "D:/Scale/419/db.sdb" and
    // formatsPath is "D:/Scale/LabelFormats.dat".
    if (!appFolder.endsWith(QLatin1Char('/')))
        appFolder += QLatin1Char('/');
    lcid = language;
    databasePath = appFolder + lcid + QStringLiteral("/db.sdb");
    formatsPath = appFolder + QStringLiteral("LabelFormats.dat");

    if (!QFileInfo(databasePath).isFile()) {
        error = QStringLiteral("Невозможно открыть файл ") + databasePath;
        return false;
    }
    bool readable = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("etikon"));
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery check(db);
        readable = db.open() && check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))
                   && check.next();
        check.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("etikon"));
    if (!readable) {
        error = QStringLiteral("Файл базы этикеток повреждён: ") + databasePath;
        return false;
    }
    return true;
}

QString EtikonUsageText()
{
    return QStringLiteral("Редактор этикеток запускается программой подготовки весов:\n"
                          "Etikon [--apply ФАЙЛ] -H:<высота> -ID:<номер шаблона> -0");
}
