#include "project/ProjectCompaction.h"

#include "app/FileAccess.h"
#include "project/ProjectIntegrity.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString UniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("lumora_compact_%1").arg(counter.fetchAndAddRelaxed(1));
}

// Copies the database at source into target (an empty file) with VACUUM INTO.
QString VacuumInto(const QString &source, const QString &target)
{
    const QString connection = UniqueConnectionName();
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Read-write but never created: a missing file is an error instead of
        // a new empty database, and the journal of a write cut short by a kill
        // is rolled back (a read-only connection refuses such a file).
        db.setDatabaseName(QStringLiteral("file:")
                           + QString::fromLatin1(QUrl::toPercentEncoding(source, "/"))
                           + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            error = db.lastError().text();
        } else if (error = CheckProjectIntegrity(db); !error.isEmpty()) {
            // A copy would carry the damage on in a file that looks new.
            db.close();
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(target);
            if (!query.exec())
                error = query.lastError().text();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

} // namespace

void RemoveLeftoverCompactionCopies(const QString &folder)
{
    // The copy and the engine's side files of a compaction that was killed.
    static const QRegularExpression leftover(
        QStringLiteral("^mdb[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("mdb*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (leftover.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

QString CompactProjectDatabase(const QString &path)
{
    QString folder = QFileInfo(path).path();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    RemoveLeftoverCompactionCopies(folder);
    if (!QFileInfo::exists(path))
        return QStringLiteral("unable to open database file: ") + path;

    QTemporaryFile temporary(folder + QStringLiteral("/mdbXXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return temporary.errorString();
    const QString target = temporary.fileName();
    temporary.close();

    const QString error = VacuumInto(path, target);
    if (!error.isEmpty()) {
        QFile::remove(target);
        return error;
    }
    // The temporary file is private to us; the project keeps its own access.
    if (!FileAccess::Of(path).ApplyTo(target)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(target);
        return reason;
    }
    // rename() replaces the original in one step, so a failure leaves it whole.
    if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData())
        != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(target);
        return reason;
    }
    return {};
}
