#pragma once

#include <QString>

class ScaleSimulator;

// Serial side of the simulator: the master of a new pseudo-terminal (whose
// slave device the link opens), or an existing serial device.
class SerialSide
{
public:
    explicit SerialSide(ScaleSimulator &simulator) : m_simulator(simulator) {}
    // device empty = a new pseudo-terminal. On success path is the device the
    // link is to open.
    bool Start(const QString &device, QString &path, QString &error);

private:
    void Loop();

    ScaleSimulator &m_simulator;
    int m_fd = -1;
    int m_slaveFd = -1; // held open so the master never sees a hang-up
};
