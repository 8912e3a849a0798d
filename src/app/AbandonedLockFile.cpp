#include "app/AbandonedLockFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool RemoveAbandonedLockFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat status;
    // The size is read while we hold the file: a holder that got as far as
    // writing its pid keeps its lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &status) == 0 && status.st_size == 0)
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}
