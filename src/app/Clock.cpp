/*
 * Current returns the installed test clock or else the system one. Each ClockTimer remembers the
 * clock it was started on, so Stop cancels through that same clock even after another was
 * installed.
 */
#include "app/Clock.h"

namespace {

Clock systemClock;
Clock *installed = nullptr;

} // namespace

QDateTime Clock::Now() const
{
    return QDateTime::currentDateTime();
}

Clock &Clock::Current()
{
    return installed ? *installed : systemClock;
}

void Clock::Install(Clock *clock)
{
    installed = clock;
}

void Clock::Schedule(ClockTimer &timer, int ms)
{
    timer.m_systemTimer.start(ms);
}

void Clock::Cancel(ClockTimer &timer)
{
    timer.m_systemTimer.stop();
}

void Clock::Fire(ClockTimer &timer)
{
    timer.Fire();
}

ClockTimer::ClockTimer(QObject *parent) : QObject(parent)
{
    m_systemTimer.setSingleShot(true);
    connect(&m_systemTimer, &QTimer::timeout, this, &ClockTimer::Fire);
}

ClockTimer::~ClockTimer()
{
    Stop();
}

void ClockTimer::Start(int ms)
{
    Stop();
    m_clock = &Clock::Current();
    m_clock->Schedule(*this, ms);
}

void ClockTimer::Stop()
{
    if (!m_clock)
        return;
    Clock *clock = m_clock;
    // m_clock is cleared before Cancel, so IsActive is already false while the clock withdraws the
    // request.
    m_clock = nullptr;
    clock->Cancel(*this);
}

void ClockTimer::Fire()
{
    // Cleared before the signal, so a Timeout handler may Start the timer again.
    m_clock = nullptr;
    emit Timeout();
}
