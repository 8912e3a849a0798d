#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// scalesim on 127.0.0.1, port 0, for the whole benchmark run; stopped by its pid.
// `switches` are passed on (for example "--delay 2").
class BenchSimulator
{
public:
    explicit BenchSimulator(const QStringList &switches = {});
    ~BenchSimulator();
    // "127.0.0.1:PORT", empty when the simulator did not start.
    QString Endpoint() const { return m_endpoint; }

private:
    QProcess m_process;
    QString m_endpoint;
};

// A blocking TCP connection with Nagle off; -1 on failure.
int RawConnect(const QString &endpoint);

// One blocking write of a frame and a blocking read of the 8-byte reply.
// Returns the reply code byte, or -1 when the exchange failed.
int RawExchange(int fd, const QByteArray &frame);
