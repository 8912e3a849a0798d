/*
 * Owns one named Qt SQL connection: the constructor picks a unique name, Open registers and opens
 * it, Database looks it up by name, and the destructor settles a writer's trail, closes the
 * connection and removes it.
 */
#include "project/ThreadConnection.h"

#include <QAtomicInt>
#include <QSqlError>

ThreadConnection::ThreadConnection(const QString &path, Mode mode) : m_path(path), m_mode(mode)
{
    // The static atomic counter is shared by all threads, so every instance gets its own
    // connection name.
    static QAtomicInt counter;
    m_name = QStringLiteral("lumora_thread_connection_%1").arg(counter.fetchAndAddRelaxed(1));
}

ThreadConnection::~ThreadConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid()) {
            if (m_mode == Mode::ReadWrite)
                m_trail.Settle(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool ThreadConnection::Open(QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(m_path);
    if (m_mode == Mode::ReadOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // error is written without a null check, so the caller must pass a valid pointer.
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    if (m_mode == Mode::ReadWrite)
        m_trail.Start(db);
    return true;
}

QSqlDatabase ThreadConnection::Database() const
{
    return QSqlDatabase::database(m_name, false);
}

void ThreadConnection::FollowOwnWrites()
{
    if (m_mode == Mode::ReadWrite)
        m_trail.Start(Database());
}
