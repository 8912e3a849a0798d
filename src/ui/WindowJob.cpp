/*
 * Holds the test hooks that WindowJob::Run calls: a worker gate, read from pool threads under a
 * mutex, and a work-ended hook, used on the window's thread only.
 */
#include "ui/WindowJob.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex gateMutex;
std::function<void()> workerGate;
// Set and called on the window's thread only.
std::function<void()> workEndedHook;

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
        // The gate is copied under the lock and called after it, so a gate that blocks does not
        // keep SetWorkerGate waiting.
        gate = workerGate;
    }
    if (gate)
        gate();
}

void WindowJob::SetWorkEndedHook(std::function<void()> hook)
{
    workEndedHook = std::move(hook);
}

void WindowJob::WorkEnded()
{
    if (workEndedHook)
        workEndedHook();
}
