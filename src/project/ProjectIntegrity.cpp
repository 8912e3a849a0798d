#include "project/ProjectIntegrity.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

QString CheckProjectIntegrity(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return query.lastError().text();
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    if (query.lastError().isValid())
        problems << query.lastError().text();
    else if (problems.isEmpty())
        return {};
    // The engine lists up to a hundred problems; the first few say enough.
    return QStringLiteral("database disk image is malformed: ")
           + problems.mid(0, 3).join(QStringLiteral("; "));
}

QString CheckProjectFileIntegrity(const QString &path)
{
    static QAtomicInt counter;
    const QString connection =
        QStringLiteral("lumora_integrity_%1").arg(counter.fetchAndAddRelaxed(1));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Read-only: a missing file is an error instead of a new empty database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            error = db.lastError().text();
        else
            error = CheckProjectIntegrity(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}
