#include "ui/WindowJob.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex gateMutex;
std::function<void()> workerGate;

} // namespace

void WindowJob::SetWorkerGate(std::function<void()> gate)
{
    const QMutexLocker lock(&gateMutex);
    workerGate = std::move(gate);
}

void WindowJob::PassWorkerGate()
{
    std::function<void()> gate;
    {
        const QMutexLocker lock(&gateMutex);
        gate = workerGate;
    }
    if (gate)
        gate();
}
