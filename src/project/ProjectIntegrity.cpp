#include "project/ProjectIntegrity.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

QString CheckProjectIntegrity(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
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
    return QStringLiteral("database disk image is malformed: ") + problems.mid(0, 3).join(QStringLiteral("; "));
}
