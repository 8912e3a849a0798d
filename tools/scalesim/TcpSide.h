#pragma once

#include <QString>

class ScaleSimulator;

// TCP server of the simulator: one thread per connection.
class TcpSide
{
public:
    explicit TcpSide(ScaleSimulator &simulator) : m_simulator(simulator) {}
    // Binds and listens; on success endpoint is "ADDR:PORT" with the real port.
    bool Start(const QString &address, int port, QString &endpoint, QString &error);

private:
    void AcceptLoop();
    void Serve(int fd);

    ScaleSimulator &m_simulator;
    int m_listenFd = -1;
};
