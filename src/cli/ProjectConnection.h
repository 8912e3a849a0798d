#pragma once

#include "project/ThreadConnection.h"

#include <QSqlDatabase>
#include <QString>

// A read-only connection to a project file for one command; closed and
// removed when it goes out of scope. Opening fails for a file the project
// rule refuses (OpenProject): missing, unreadable, not an SQLite database,
// damaged (cut short, a damaged page, an index that no longer matches its
// table) or lacking a table or column the commands read. The whole-file check
// runs once per content of the file (CheckProjectIntegrityOnce); what a
// read-write connection writes is remembered as passed when it closes, unless
// another connection wrote to the file meanwhile.
class ProjectConnection
{
public:
    explicit ProjectConnection(const QString &path, bool readOnly = true);
    ~ProjectConnection();
    ProjectConnection(const ProjectConnection &) = delete;
    ProjectConnection &operator=(const ProjectConnection &) = delete;

    bool Open(QString *error);
    QSqlDatabase Database() const;

private:
    QString m_path;
    ThreadConnection m_connection;
};
