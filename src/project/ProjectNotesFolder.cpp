/*
 * Holds one process-wide folder path behind a mutex, so any thread can set or read it.
 * ProjectNotePath joins a name onto the folder, and returns empty when the folder is unset or not
 * a directory.
 */
#include "project/ProjectNotesFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {

// Function-local statics are created on first use, which the language makes thread-safe.
QMutex &Lock()
{
    static QMutex mutex;
    return mutex;
}

QString &Folder()
{
    static QString folder;
    return folder;
}

} // namespace

void SetProjectNotesFolder(const QString &folder)
{
    const QMutexLocker locker(&Lock());
    Folder() = folder;
}

QString ProjectNotesFolder()
{
    const QMutexLocker locker(&Lock());
    return Folder();
}

QString ProjectNotePath(const QString &name)
{
    const QString folder = ProjectNotesFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return QDir(folder).filePath(name);
}
