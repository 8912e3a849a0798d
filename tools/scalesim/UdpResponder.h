#pragma once

#include <QString>

class ScaleSimulator;

// Answers the 8-byte discovery probe with the 34-byte answer, to its sender,
// through the simulator's faults; from another port when one is given.
class UdpResponder
{
public:
    explicit UdpResponder(ScaleSimulator &simulator) : m_simulator(simulator) {}
    bool Start(const QString &address, int port, int answerPort, QString &endpoint, QString &error);

private:
    void Loop();

    ScaleSimulator &m_simulator;
    int m_fd = -1;
    int m_answerFd = -1;
};
