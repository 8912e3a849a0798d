/*
 * Runs the scale simulator as a child process and talks to it over raw sockets. The simulator
 * prints its chosen TCP endpoint on standard output. RawConnect opens a blocking connection to
 * that endpoint, and RawExchange sends one frame and reads a fixed 8-byte reply.
 */
#include "RawScaleClient.h"

#include "link/ConnectionString.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

BenchSimulator::BenchSimulator(const QStringList &switches)
{
    m_process.setProgram(QStringLiteral(SCALESIM_PATH));
    // Port 0 lets the system choose a free port, which the simulator then reports.
    m_process.setArguments(QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}
                           + switches);
    m_process.start();
    QByteArray output;
    // Reading stops at the first newline or after 10 s without output; only a line starting with
    // "tcp " yields an endpoint.
    while (!output.contains('\n') && m_process.waitForReadyRead(10000))
        output += m_process.readAllStandardOutput();
    if (output.startsWith("tcp "))
        m_endpoint = QString::fromLatin1(output.mid(4).trimmed());
}

BenchSimulator::~BenchSimulator()
{
    m_process.terminate();
    m_process.waitForFinished(5000);
}

int RawConnect(const QString &endpoint)
{
    QString host;
    int port = 0;
    ConnectionString::SplitConnection(endpoint, host, port);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton accepts only a numeric IPv4 address and does not resolve names.
    inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

int RawExchange(int fd, const QByteArray &frame)
{
    // With MSG_NOSIGNAL, a closed peer makes send fail instead of raising SIGPIPE. A short send
    // counts as failure.
    if (send(fd, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL)
        != frame.size())
        return -1;
    char reply[8];
    size_t got = 0;
    // recv may return only part of the reply, so it loops until all 8 bytes arrive; a closed
    // connection (0) or an error returns -1.
    while (got < sizeof(reply)) {
        const ssize_t n = recv(fd, reply + got, sizeof(reply) - got, 0);
        if (n <= 0)
            return -1;
        got += static_cast<size_t>(n);
    }
    // Casting through uint8_t gives a value from 0 to 255, so it can never be mistaken for -1.
    return static_cast<uint8_t>(reply[5]);
}
