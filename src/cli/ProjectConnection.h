#pragma once

#include <QSqlDatabase>
#include <QString>

// A read-only connection to a project file for one command; closed and
// removed when it goes out of scope. Opening fails for a missing file, a
// file that is not an SQLite database, an unreadable one, or one that fails
// SQLite's quick_check (cut short, a damaged page or index).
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
    QString m_name;
    bool m_readOnly;
};
