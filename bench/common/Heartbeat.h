#pragma once

#include <QTimer>

#include <chrono>
#include <vector>

// Ticks every 5 ms on the window's thread while it lives: the longest gap
// between two ticks is how long the window went without handling events.
// Resident memory is sampled at every tick.
class Heartbeat
{
public:
    Heartbeat();
    // The longest gap in seconds, counting now as a last tick.
    double LongestGap() const;
    qint64 PeakRss() const { return m_peakRss; }

private:
    QTimer m_timer;
    std::vector<std::chrono::steady_clock::time_point> m_ticks;
    qint64 m_peakRss = 0;
};

// The longest gap of a heartbeat over the idle window for `seconds`: the
// floor a job's gap is measured against.
double IdleGap(double seconds);
