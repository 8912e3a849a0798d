#pragma once

#include <condition_variable>
#include <mutex>

// The program's end as a search sees it: asked once, it wakes a search that
// is waiting for answers, so the search stops at once instead of after its
// listening time.
class SearchStop
{
public:
    void Request();
    bool Requested() const;
    // Waits up to ms; true when the end was asked before or meanwhile.
    bool WaitFor(int ms);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_requested = false;
};
