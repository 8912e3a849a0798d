#pragma once

#include "app/Clock.h"

#include <QList>

// A clock that stands still until the test moves it. Installed for its
// lifetime; timers started meanwhile fire only from Advance().
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &now = QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    ~ManualClock() override;

    QDateTime Now() const override { return m_now; }
    void SetNow(const QDateTime &now) { m_now = now; }

    // Moves the time on, firing every timer that falls due on the way, in order.
    void Advance(int ms);
    int PendingTimers() const { return int(m_pending.size()); }

protected:
    void Schedule(ClockTimer &timer, int ms) override;
    void Cancel(ClockTimer &timer) override;

private:
    struct Pending
    {
        ClockTimer *timer;
        qint64 due;
    };

    QDateTime m_now;
    qint64 m_elapsed = 0;
    QList<Pending> m_pending;
};
