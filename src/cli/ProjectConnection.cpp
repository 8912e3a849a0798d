#include "cli/ProjectConnection.h"

#include "project/ProjectOpening.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

ProjectConnection::ProjectConnection(const QString &path, bool readOnly)
    : m_path(path), m_name(QStringLiteral("lumora-cli-") + QUuid::createUuid().toString()),
      m_readOnly(readOnly)
{
}

ProjectConnection::~ProjectConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool ProjectConnection::Open(QString *error)
{
    const QFileInfo info(m_path);
    if (!info.exists() || !info.isFile()) {
        *error = QStringLiteral("no such file");
        return false;
    }
    if (!info.isReadable()) {
        *error = QStringLiteral("file is not readable");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(m_path);
    if (m_readOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // The window's rule: whole, with every table and column the commands read.
    // Any edition will do: the command line serves them all.
    const ProjectOpenResult checked = CheckProject(db);
    *error = checked.message;
    return checked.IsUsable();
}

QSqlDatabase ProjectConnection::Database() const
{
    return QSqlDatabase::database(m_name, false);
}
