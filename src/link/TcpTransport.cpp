#include "link/TcpTransport.h"

#include "link/LinkIoError.h"
#include "link/WouldBlock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up, so a wait never ends before its deadline.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// poll() that resumes after signals until the deadline; returns revents or 0.
short PollUntil(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, RemainingMs(deadline));
        if (r > 0)
            return p.revents;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return POLLERR;
    }
}

std::string ErrorText(const char *what, int error)
{
    return std::string(what) + ": " + strerror(error);
}

} // namespace

TcpTransport::~TcpTransport()
{
    Release();
}

bool TcpTransport::Open(const QString &host, int port, int connectTimeoutMs, int readTimeoutMs)
{
    Release();
    m_readTimeoutMs = readTimeoutMs;
    if (host.isEmpty() || port < 0 || port > 65535)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray hostBytes = host.toUtf8();
    if (getaddrinfo(hostBytes.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    sockaddr_in address{};
    memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(port));

    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    m_peerClosed = false;
    const int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

    bool connected = false;
    if (connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        const short revents = PollUntil(m_fd, POLLOUT, deadline);
        int error = 0;
        socklen_t length = sizeof(error);
        if ((revents & (POLLOUT | POLLERR | POLLHUP))
            && getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0
            && (revents & POLLOUT))
            connected = true;
    }
    if (!connected)
        Release();
    return connected;
}

void TcpTransport::Write(const QByteArray &bytes)
{
    if (m_fd < 0 || m_peerClosed)
        throw LinkIoError("not connected");
    // A peer that stops reading must not hold the link for ever.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(m_readTimeoutMs > 1000 ? m_readTimeoutMs : 1000);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t r =
            send(m_fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent),
                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0) {
            sent += r;
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && WouldBlock(errno)) {
            if (PollUntil(m_fd, POLLOUT, deadline) & POLLOUT)
                continue;
            throw LinkIoError("write timed out");
        }
        throw LinkIoError(ErrorText("write failed", errno));
    }
}

QByteArray TcpTransport::ReadOnce()
{
    if (m_fd < 0 || m_peerClosed)
        throw LinkIoError("not connected");
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_readTimeoutMs);
    const short revents = PollUntil(m_fd, POLLIN, deadline);
    QByteArray data;
    if (revents == 0)
        return data;
    data.resize(MaxReadBytes);
    qsizetype got = 0;
    for (;;) {
        if (got == MaxReadBytes)
            break;
        const ssize_t r =
            recv(m_fd, data.data() + got, static_cast<size_t>(MaxReadBytes - got), MSG_DONTWAIT);
        if (r > 0) {
            got += r;
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && WouldBlock(errno))
            break;
        // r == 0: the peer closed; an error: the connection is gone.
        const int error = r < 0 ? errno : 0;
        m_peerClosed = true;
        if (got > 0)
            break;
        throw LinkIoError(error ? ErrorText("read failed", error) : "connection closed by peer");
    }
    data.resize(got);
    return data;
}

bool TcpTransport::IsConnected()
{
    if (m_fd < 0 || m_peerClosed)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return true;
    char byte;
    const ssize_t r = recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (r > 0)
        return true; // unread data still counts as a connection
    if (r < 0 && (WouldBlock(errno) || errno == EINTR))
        return true;
    m_peerClosed = true;
    return false;
}

void TcpTransport::Release()
{
    if (m_fd >= 0) {
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
    }
    m_fd = -1;
    m_peerClosed = false;
}
