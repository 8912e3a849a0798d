/*
 * A stop flag guarded by a mutex: Request sets it and wakes every WaitFor. Nothing resets it, so
 * later waits return true at once.
 */
#include "scales/SearchStop.h"

#include <chrono>

void SearchStop::Request()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requested = true;
    }
    m_changed.notify_all();
}

bool SearchStop::Requested() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requested;
}

bool SearchStop::WaitFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_requested; });
}
