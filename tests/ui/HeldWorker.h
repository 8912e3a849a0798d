#pragma once

#include "ui/WindowJob.h"

#include <QAtomicInt>
#include <QSemaphore>

// Holds the first worker that passes the window jobs' seam until Release();
// later ones pass freely. Every wait is bounded, so a job that never reaches
// the seam (or a handler that waits for its own worker) fails instead of
// hanging.
class HeldWorker
{
public:
    HeldWorker()
    {
        WindowJob::SetWorkerGate([this] {
            if (m_passed.fetchAndAddOrdered(1) != 0)
                return;
            m_reached.release();
            m_heldToEnd = m_release.tryAcquire(1, 60000);
        });
    }
    ~HeldWorker()
    {
        m_release.release();
        WindowJob::SetWorkerGate({});
    }
    HeldWorker(const HeldWorker &) = delete;
    HeldWorker &operator=(const HeldWorker &) = delete;

    bool Reached() { return m_reached.tryAcquire(1, 60000); }
    void Release() { m_release.release(); }
    bool HeldToEnd() const { return m_heldToEnd; }

private:
    QAtomicInt m_passed;
    QSemaphore m_reached;
    QSemaphore m_release;
    bool m_heldToEnd = false;
};
