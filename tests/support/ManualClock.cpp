/*
 * Gives tests a Clock whose time moves only through Advance; construction installs it, and
 * destruction stops any waiting timers before uninstalling it. Timers get due times on a private
 * elapsed-millisecond count, and Advance fires the due ones earliest first, moving Now() to each
 * due time.
 */
#include "ManualClock.h"

ManualClock::ManualClock(const QDateTime &now) : m_now(now)
{
    Clock::Install(this);
}

ManualClock::~ManualClock()
{
    // Timers still waiting here never fire; they must not call back into this clock.
    while (!m_pending.isEmpty())
        m_pending.first().timer->Stop();
    Clock::Install(nullptr);
}

void ManualClock::Schedule(ClockTimer &timer, int ms)
{
    // Cancelling first keeps at most one entry per timer, so rescheduling replaces the earlier due
    // time.
    Cancel(timer);
    m_pending.append({&timer, m_elapsed + ms});
}

void ManualClock::Cancel(ClockTimer &timer)
{
    m_pending.removeIf([&timer](const Pending &p) { return p.timer == &timer; });
}

void ManualClock::Advance(int ms)
{
    const qint64 target = m_elapsed + ms;
    for (;;) {
        int next = -1;
        for (int i = 0; i < m_pending.size(); ++i)
            if (m_pending[i].due <= target && (next < 0 || m_pending[i].due < m_pending[next].due))
                next = i;
        if (next < 0)
            break;
        const Pending due = m_pending.takeAt(next);
        m_now = m_now.addMSecs(due.due - m_elapsed);
        m_elapsed = due.due;
        Clock::Fire(*due.timer);
    }
    m_now = m_now.addMSecs(target - m_elapsed);
    m_elapsed = target;
}
