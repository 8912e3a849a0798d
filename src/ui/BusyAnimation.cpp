#include "ui/BusyAnimation.h"

BusyAnimation::BusyAnimation(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setMaximumHeight(8);
    Stop();
}

void BusyAnimation::Start()
{
    // A zero range makes the bar run on its own.
    setRange(0, 0);
    m_active = true;
}

void BusyAnimation::Stop()
{
    setRange(0, 1);
    setValue(0);
    m_active = false;
}
