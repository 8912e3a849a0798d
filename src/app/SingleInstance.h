#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running copy per user: a lock file "LumoraDesignConnect.lock" in the
// runtime folder, held for the life of the process.
class SingleInstance
{
public:
    SingleInstance();
    // True when another copy holds the lock (the caller then ends at once).
    bool CheckSingleInstance();
    static QString LockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
};
