#pragma once

#include <QProgressBar>

// The small "busy" strip shown while a preview or a scales search is under way.
class BusyAnimation : public QProgressBar
{
    Q_OBJECT
public:
    explicit BusyAnimation(QWidget *parent = nullptr);

    void Start();
    void Stop();
    bool Active() const { return m_active; }

private:
    bool m_active = false;
};
