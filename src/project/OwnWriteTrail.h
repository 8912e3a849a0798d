#pragma once

#include "project/ProjectFileIdentity.h"

#include <QSqlDatabase>

// Follows the writes of one connection to a project file that passed the
// integrity check, so what this program wrote itself is not read whole again
// at the next open. At each Settle, when no other connection committed since
// the last one and the file passed then, the file as it is now is remembered
// as passed (PassedProjects); a commit of anyone else ends the following
// until the file is one that passed again (a worker of ours remembered its
// own write, or a check ran). Call at quiet points, never during a write.
class OwnWriteTrail
{
public:
    // Starts following db, open on a plain file path: only a file as it is
    // now remembered as passed is followed.
    void Start(const QSqlDatabase &db);
    void Settle(const QSqlDatabase &db);
    void Stop() { m_following = false; }
    bool Following() const { return m_following; }

private:
    bool m_following = false;
    qint64 m_version = -1;
    ProjectFileIdentity m_last;
};
