#include "app/FileAccess.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileAccess FileAccess::Of(const QString &path)
{
    FileAccess access;
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return access;
    access.m_known = true;
    access.m_mode = info.st_mode & 07777;
    access.m_owner = info.st_uid;
    access.m_group = info.st_gid;
    return access;
}

bool FileAccess::ApplyTo(const QString &path) const
{
    if (!m_known)
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool applied = ApplyTo(fd);
    ::close(fd);
    return applied;
}

bool FileAccess::ApplyTo(int fileDescriptor) const
{
    if (!m_known)
        return true;
    // The owner first: chown clears set-id bits, which the mode then restores.
    // Without the right to give the file away, at least the group may be kept.
    if (::fchown(fileDescriptor, m_owner, m_group) != 0
        && ::fchown(fileDescriptor, static_cast<uid_t>(-1), m_group) != 0) {
        // Neither kept: the file stays the writer's, and the mode still applies.
    }
    return ::fchmod(fileDescriptor, m_mode) == 0;
}
