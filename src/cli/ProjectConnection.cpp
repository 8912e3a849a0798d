#include "cli/ProjectConnection.h"

#include "project/ProjectOpening.h"

#include <QFileInfo>

ProjectConnection::ProjectConnection(const QString &path, bool readOnly)
    : m_path(path), m_connection(path, readOnly ? ThreadConnection::Mode::ReadOnly
                                                : ThreadConnection::Mode::ReadWrite)
{
}

ProjectConnection::~ProjectConnection() = default;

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
    // The check runs before a writing connection starts following its own
    // writes: the trail takes up only a file remembered as passed.
    if (!m_connection.Open(error))
        return false;
    // The window's rule: whole, with every table and column the commands read.
    // Any edition will do: the command line serves them all.
    const ProjectOpenResult checked = CheckProject(m_connection.Database());
    *error = checked.message;
    if (!checked.IsUsable())
        return false;
    m_connection.FollowOwnWrites();
    return true;
}

QSqlDatabase ProjectConnection::Database() const
{
    return m_connection.Database();
}
