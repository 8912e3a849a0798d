/*
 * Names temporary files after the file they replace and cleans up the ones whose writer is gone.
 * entryList narrows the folder by a wildcard, and IsLeftoverName checks the exact form.
 * RemoveIfAbandoned then removes a file only when it is old and unlocked.
 */
#include "app/LeftoverTemporaryFiles.h"

#include "app/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kMarker = QStringLiteral(".lumora-");

bool IsLeftoverName(const QString &name)
{
    // The pattern is a leading dot, the target name, the marker and six letters or digits,
    // optionally followed by a dot and six more: ".Vagora.ini.lumora-a1B2c3" matches.
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.lumora-[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"));
    return pattern.match(name).hasMatch();
}

// Removes path if it is an old, unlocked regular file. The checks are made
// on the open file, and the lock is held while the name goes.
bool RemoveIfAbandoned(const QString &path, qint64 newestAllowedSecs)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO from stalling the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat status;
    // LOCK_NB makes a lock held by a live writer fail at once instead of waiting. Closing the
    // descriptor releases the lock after the unlink.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
        && status.st_mtim.tv_sec <= newestAllowedSecs && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

QString TemporaryFileTemplate(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    // For "/data/Vagora.ini" this gives "/data/.Vagora.ini.lumora-XXXXXX".
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + kMarker
           + QStringLiteral("XXXXXX");
}

int RemoveLeftoverTemporaryFiles(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*") + kMarker + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System);
    // Files last written at or before now minus ten minutes are old enough to remove.
    const qint64 newest = Clock::CurrentDateTime().toSecsSinceEpoch() - LeftoverAgeSecs;
    int removed = 0;
    for (const QString &name : names)
        if (IsLeftoverName(name) && RemoveIfAbandoned(dir.filePath(name), newest))
            ++removed;
    return removed;
}
