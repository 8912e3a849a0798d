/*
 * Builds a throwaway SQLite project for the upload tests. Open writes the stored demo image to
 * Path() and opens it under a connection name unique to this fixture. Exec, SetSetting and
 * AddScale then change it through prepared queries with bound values, so Open must succeed first.
 */
#include "UploadFixture.h"

#include "project/ProjectImages.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

UploadFixture::UploadFixture() : m_connection(QUuid::createUuid().toString()) {}

// The inner scope destroys the local handle before removeDatabase, which Qt requires to drop a
// connection without an in-use warning.
UploadFixture::~UploadFixture()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool UploadFixture::Open(QString *error)
{
    if (!WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), Path(), error))
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(Path());
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

bool UploadFixture::Exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(Database());
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

bool UploadFixture::SetSetting(const QString &name, const QString &value)
{
    return Exec(QStringLiteral("update Settings set Value = ? where Name = ?"), {value, name});
}

// The new ID is one above the largest, or 1 on an empty table.
bool UploadFixture::AddScale(const QString &name, const QString &connection, bool used)
{
    return Exec(QStringLiteral("insert into Scales (ID, Name, Connection, Used) values "
                               "((select coalesce(max(ID), 0) + 1 from Scales), ?, ?, ?)"),
                {name, connection, used ? 1 : 0});
}
