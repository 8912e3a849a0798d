#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

class ClockTimer;

// Where the program takes the current date-time and its single-shot timers
// from. The program runs on the system clock; a test installs a clock of its
// own to set the time and fire the timers instead of waiting for them.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime Now() const;

    // The clock in use; the system clock unless a test installed another.
    static Clock &Current();
    // clock is not owned; nullptr goes back to the system clock.
    static void Install(Clock *clock);
    static QDateTime CurrentDateTime() { return Current().Now(); }

protected:
    friend class ClockTimer;
    // A timer asks to time out after ms milliseconds (replacing an earlier
    // request), or withdraws its request.
    virtual void Schedule(ClockTimer &timer, int ms);
    virtual void Cancel(ClockTimer &timer);

    // For clocks of tests: the time of a scheduled timer has come.
    static void Fire(ClockTimer &timer);
};

// A single-shot timer that runs on whichever clock was current when started.
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    // (Re)starts: one Timeout after ms milliseconds from now.
    void Start(int ms);
    void Stop();
    bool IsActive() const { return m_clock != nullptr; }

signals:
    void Timeout();

private:
    friend class Clock;
    void Fire();

    QTimer m_systemTimer;
    Clock *m_clock = nullptr;
};
