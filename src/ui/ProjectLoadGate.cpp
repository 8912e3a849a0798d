/*
 * Shares one closed flag under a mutex; Pass waits on the condition until Open clears it.
 */
#include "ui/ProjectLoadGate.h"

#include <QMutex>
#include <QWaitCondition>

namespace {

QMutex gateMutex;
QWaitCondition gateOpened;
bool gateClosed = false;

} // namespace

void ProjectLoadGate::Close()
{
    const QMutexLocker lock(&gateMutex);
    gateClosed = true;
}

void ProjectLoadGate::Open()
{
    const QMutexLocker lock(&gateMutex);
    gateClosed = false;
    gateOpened.wakeAll();
}

void ProjectLoadGate::Pass()
{
    QMutexLocker lock(&gateMutex);
    // Rechecked after every wake, so a spurious wakeup keeps waiting.
    while (gateClosed)
        gateOpened.wait(&gateMutex);
}
