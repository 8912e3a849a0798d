#include "goods/FileReplacement.h"

#include "app/LeftoverTemporaryFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileReplacement::FileReplacement(const QString &finalPath) : m_final(finalPath) {}

FileReplacement::~FileReplacement()
{
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
    if (m_lock >= 0)
        ::close(m_lock);
}

bool FileReplacement::Prepare(QString *error)
{
    RemoveLeftoverTemporaryFiles(QFileInfo(m_final).absolutePath());
    QTemporaryFile file(TemporaryFileTemplate(m_final));
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    m_temporary = file.fileName();
    // Held until this object goes: a cleaner of another copy leaves it alone.
    m_lock = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool FileReplacement::Commit(QString *error)
{
    // rename() replaces an existing file in one step, unlike QFile::rename.
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_final).constData())
        != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A new file gets the user's usual permissions, not the temporary file's 0600.
    QFile::setPermissions(m_final, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                       | QFile::ReadOther);
    m_committed = true;
    return true;
}
