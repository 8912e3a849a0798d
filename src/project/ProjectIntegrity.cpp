/*
 * Runs SQLite's integrity_check, and a cached form that skips a file whose identity was remembered
 * as passed. The cached form reads the file identity before and after the check and remembers it
 * only when the check passed and the identity did not change. RememberOwnWrite adds the identity
 * after a write of our own, without a check. Nothing is skipped or remembered while no notes
 * folder is set. CheckFile runs either check on a read-only connection of its own.
 */
#include "project/ProjectIntegrity.h"

#include "project/PassedProjects.h"
#include "project/ProjectFileIdentity.h"
#include "project/ProjectNotesFolder.h"
#include "project/ThreadConnection.h"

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
        // A whole database answers with the single row "ok"; any other row describes a problem.
        if (line != QLatin1String("ok"))
            problems << line;
    }
    // An error while stepping through the rows counts as damage even when no problem row came
    // before it.
    if (query.lastError().isValid())
        problems << query.lastError().text();
    else if (problems.isEmpty())
        return {};
    // The engine lists up to a hundred problems; the first few say enough.
    return QStringLiteral("database disk image is malformed: ")
           + problems.mid(0, 3).join(QStringLiteral("; "));
}

namespace {

// check over a read-only connection of its own to path.
QString CheckFile(const QString &path, QString (*check)(const QSqlDatabase &))
{
    // Read-only: a missing file is an error instead of a new empty database.
    ThreadConnection connection(path, ThreadConnection::Mode::ReadOnly);
    QString error;
    // When the connection cannot open, its error is returned and the check does not run.
    if (connection.Open(&error))
        error = check(connection.Database());
    return error;
}

// Wraps the call so it fits CheckFile's one-argument function pointer; the defaulted extra
// parameters rule out passing CheckProjectIntegrityOnce directly.
QString CheckWholeFileOnce(const QSqlDatabase &db)
{
    return CheckProjectIntegrityOnce(db);
}

} // namespace

QString CheckProjectFileIntegrity(const QString &path)
{
    return CheckFile(path, CheckProjectIntegrity);
}

QString CheckProjectFileIntegrityOnce(const QString &path)
{
    return CheckFile(path, CheckWholeFileOnce);
}

QString CheckProjectIntegrityOnce(const QSqlDatabase &db, bool *checkedWhole,
                                  ProjectFileIdentity *toRemember)
{
    // The outputs are reset first, so the early return leaves checkedWhole false and toRemember
    // empty.
    if (checkedWhole)
        *checkedWhole = false;
    if (toRemember)
        *toRemember = ProjectFileIdentity();
    // Read before the check: a change during it leaves the identities apart.
    ProjectFileIdentity before;
    // Without a notes folder, known stays false, so every call runs the full check and nothing is
    // remembered.
    const bool known =
        !ProjectNotesFolder().isEmpty() && ProjectFileIdentity::Read(db.databaseName(), before);
    if (known && PassedProjects::Passed(before))
        return {};
    if (checkedWhole)
        *checkedWhole = true;
    const QString damage = CheckProjectIntegrity(db);
    ProjectFileIdentity after;
    // A write during the check changes the identity, at least its change time, so after != before
    // and the content is not remembered.
    if (damage.isEmpty() && known && ProjectFileIdentity::Read(db.databaseName(), after)
        && after == before) {
        // With toRemember given, the caller decides whether to remember the identity, for example
        // only after its own checks passed.
        if (toRemember)
            *toRemember = after;
        else
            PassedProjects::Remember(after);
    }
    return damage;
}

qint64 DataVersion(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

void RememberOwnWrite(const QString &path)
{
    ProjectFileIdentity identity;
    // Does no check of its own; it relies on the caller's conditions from the header.
    if (!ProjectNotesFolder().isEmpty() && ProjectFileIdentity::Read(path, identity))
        PassedProjects::Remember(identity);
}
