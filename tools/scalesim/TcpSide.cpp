/*
 * Runs the simulator's TCP server. Start binds and listens on an IPv4 address, then a detached
 * accept thread starts one detached thread per connection. Each connection thread feeds its own
 * FrameAssembler and hands every whole frame to the shared ScaleSimulator, writing the reply
 * through WriteAll. It closes the socket when the peer leaves or a reply asks to close.
 */
#include "TcpSide.h"

#include "FrameAssembler.h"
#include "ScaleSimulator.h"
#include "WriteAll.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

bool TcpSide::Start(const QString &address, int port, QString &endpoint, QString &error)
{
    sockaddr_in bindAddress{};
    bindAddress.sin_family = AF_INET;
    bindAddress.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.toLatin1().constData(), &bindAddress.sin_addr) != 1) {
        error = QStringLiteral("tcp: not an IPv4 address: ") + address;
        return false;
    }
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // SO_REUSEADDR lets a restarted simulator bind a fixed port while earlier connections still
    // linger in TIME_WAIT.
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (m_listenFd < 0
        || bind(m_listenFd, reinterpret_cast<sockaddr *>(&bindAddress), sizeof(bindAddress)) != 0
        || listen(m_listenFd, 16) != 0) {
        error = QStringLiteral("tcp: cannot listen on %1:%2: %3")
                    .arg(address)
                    .arg(port)
                    .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    socklen_t length = sizeof(bindAddress);
    // With port 0 the kernel picks a free port; getsockname reads it back so the printed endpoint
    // carries the real number.
    getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&bindAddress), &length);
    endpoint = QStringLiteral("%1:%2").arg(address).arg(ntohs(bindAddress.sin_port));
    std::thread([this] { AcceptLoop(); }).detach();
    return true;
}

void TcpSide::AcceptLoop()
{
    for (;;) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // EINTR and ECONNABORTED affect only one accept call and are retried. Any other error
            // ends the accept thread, and no new connections are taken after that.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        const int one = 1;
        // TCP_NODELAY sends small replies, and each piece of a split reply, at once instead of
        // letting Nagle's algorithm hold them back.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        std::thread([this, fd] { Serve(fd); }).detach();
    }
}

void TcpSide::Serve(int fd)
{
    FrameAssembler assembler;
    char buffer[65536];
    auto write = [fd](const char *data, qsizetype length) { return WriteAll(fd, data, length); };
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        assembler.Append(buffer, n);
        bool closing = false;
        for (QByteArray frame = assembler.Next(); !frame.isEmpty(); frame = assembler.Next()) {
            const SimReply reply = m_simulator.Handle(frame);
            m_simulator.Deliver(reply, write);
            // A close request ends both the frame loop and the read loop. Frames still buffered in
            // the assembler are dropped with it.
            if (reply.close) {
                closing = true;
                break;
            }
        }
        if (closing)
            break;
    }
    close(fd);
}
