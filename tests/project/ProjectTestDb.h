#pragma once

#include "project/ProjectImages.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

// A stored image written to a temporary folder and open under its own
// connection name for the life of the object.
class ProjectTestDb
{
public:
    explicit ProjectTestDb(const QString &imageName)
        : m_connection(QStringLiteral("test_%1_%2").arg(imageName).arg(++Counter()))
    {
        m_path = m_dir.filePath(QStringLiteral("Data.mdb"));
        QString error;
        m_written = WriteStoredImage(imageName, m_path, &error);
        if (!m_written)
            qWarning("cannot write %s: %s", qPrintable(imageName), qPrintable(error));
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        m_db.setDatabaseName(m_path);
        m_opened = m_written && m_db.open();
    }
    ~ProjectTestDb()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }

    bool ok() const { return m_opened; }
    QSqlDatabase &db() { return m_db; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // First column of the first row of sql, or an invalid QVariant.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery query(m_db);
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }

private:
    static int &Counter()
    {
        static int counter = 0;
        return counter;
    }

    QTemporaryDir m_dir;
    QString m_connection;
    QString m_path;
    QSqlDatabase m_db;
    bool m_written = false;
    bool m_opened = false;
};
