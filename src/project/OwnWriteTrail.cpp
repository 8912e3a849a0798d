#include "project/OwnWriteTrail.h"

#include "project/PassedProjects.h"
#include "project/ProjectIntegrity.h"
#include "project/ProjectNotesFolder.h"

void OwnWriteTrail::Start(const QSqlDatabase &db)
{
    m_following = false;
    m_version = -1;
    Settle(db);
}

void OwnWriteTrail::Settle(const QSqlDatabase &db)
{
    ProjectFileIdentity now;
    if (!db.isOpen() || ProjectNotesFolder().isEmpty()
        || !ProjectFileIdentity::Read(db.databaseName(), now)) {
        m_following = false;
        return;
    }
    // The file is read before the version: a commit of another connection
    // after the read changes the version, so its content is never taken as ours.
    const qint64 version = DataVersion(db);
    if (version < 0) {
        m_following = false;
        return;
    }
    // Another file renamed over the path is not the one our connection has
    // open, whatever its version says.
    const bool sameFile = now.device == m_last.device && now.inode == m_last.inode;
    if (m_following && version == m_version && sameFile) {
        if (now != m_last)
            PassedProjects::Remember(now);
    } else {
        m_following = PassedProjects::Passed(now);
    }
    m_last = now;
    m_version = version;
}
