#include "cli/ProjectConnection.h"

#include "project/ProjectIntegrity.h"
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
    bool ownWrite = false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        // Only our connection wrote since the file passed the check: what it
        // wrote needs no second check at the next open.
        ownWrite = !m_readOnly && m_passedVersion >= 0 && db.isOpen()
                   && DataVersion(db) == m_passedVersion;
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    if (ownWrite)
        RememberOwnWrite(m_path);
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
    // Read first: a commit of another connection during the check changes it.
    const qint64 version = DataVersion(db);
    const ProjectOpenResult checked = CheckProject(db);
    *error = checked.message;
    if (checked.IsUsable())
        m_passedVersion = version;
    return checked.IsUsable();
}

QSqlDatabase ProjectConnection::Database() const
{
    return QSqlDatabase::database(m_name, false);
}
