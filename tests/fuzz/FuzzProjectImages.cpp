// A project file with any bytes: opened as an upload opens it (the integrity
// check first), then, when it passes, every scale data image and command is
// built from it and the scales list is read.
#include "app/ScaleLanguage.h"
#include "project/ProjectIntegrity.h"
#include "scales/ScalesTable.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleImages.h"
#include "upload/UploadCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The SQL driver is a plugin; loading it wants an application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumora-fuzz-project-XXXXXX"));
    static const ScaleCharTable russian;
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QString name = QStringLiteral("fuzz");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open() && CheckProjectIntegrity(db).isEmpty()) {
            for (const bool keys64 : {false, true}) {
                ProjectScaleData::Choices choices;
                choices.keys64 = keys64;
                choices.tradeIndication = keys64;
                choices.buildTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
                choices.scaleTable = &russian;
                auto images = std::make_unique<ScaleImages>();
                UploadCommands commands;
                QString error;
                if (ProjectScaleData::Build(db, choices, *images, &commands, &error)) {
                    if (commands.oneKeys.size() > 64
                        || commands.oneKeyNumbers.size() != commands.oneKeys.size())
                        abort();
                    for (const int key : commands.oneKeyNumbers)
                        if (key < 11 || key > 88 || key % 10 == 0 || key % 10 == 9)
                            abort();
                }
            }
            QVector<ScaleRow> rows;
            ScalesTable(db).ReadRows(rows, true);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return 0;
}
