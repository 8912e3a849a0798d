/*
 * Measures how long the event loop goes without handling events. A Heartbeat's precise 5 ms timer
 * records a timestamp and samples resident memory on each tick, and LongestGap finds the widest
 * spacing. IdleGap keeps a heartbeat alive over a local event loop to give an idle floor.
 */
#include "Heartbeat.h"

#include "BenchWindow.h"

#include <QEventLoop>

#include <algorithm>

using SteadyClock = std::chrono::steady_clock;

Heartbeat::Heartbeat()
{
    // The construction time counts as the first tick, so a loop that never ticks still shows its
    // whole stall.
    m_ticks.push_back(SteadyClock::now());
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_ticks.push_back(SteadyClock::now());
        m_peakRss = std::max(m_peakRss, CurrentRssBytes());
    });
    m_timer.start(5);
}

double Heartbeat::LongestGap() const
{
    double longest = 0;
    // Working on a copy lets "now" be added as the last tick while the method stays const.
    std::vector<SteadyClock::time_point> ticks = m_ticks;
    ticks.push_back(SteadyClock::now());
    for (size_t i = 1; i < ticks.size(); ++i)
        longest = std::max(longest, std::chrono::duration<double>(ticks[i] - ticks[i - 1]).count());
    return longest;
}

double IdleGap(double seconds)
{
    const Heartbeat heartbeat;
    QEventLoop idle;
    QTimer::singleShot(int(seconds * 1000), &idle, &QEventLoop::quit);
    idle.exec();
    return heartbeat.LongestGap();
}
