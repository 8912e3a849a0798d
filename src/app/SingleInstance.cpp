#include "app/SingleInstance.h"

#include "app/AbandonedLockFile.h"

#include <QDir>
#include <QStandardPaths>

SingleInstance::SingleInstance() = default;

QString SingleInstance::LockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/LumoraDesignConnect.lock");
}

bool SingleInstance::CheckSingleInstance()
{
    // A lock left by a crashed copy is taken over (QLockFile checks its pid,
    // we the empty lock of a copy killed before it wrote one); a live holder
    // is never waited for.
    RemoveAbandonedLockFile(LockPath());
    m_lock = std::make_unique<QLockFile>(LockPath());
    m_lock->setStaleLockTime(0);
    return !m_lock->tryLock(0);
}
