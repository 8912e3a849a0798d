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
#include <sys/time.h>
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
    if (!connected) {
        Release();
        return false;
    }
    // Reads block under the socket's receive time-out from here on; writes
    // and peeks stay non-blocking by their own flags.
    const int status = fcntl(m_fd, F_GETFL);
    timeval limit{};
    limit.tv_sec = readTimeoutMs / 1000;
    limit.tv_usec = (readTimeoutMs % 1000) * 1000;
    if (status < 0 || fcntl(m_fd, F_SETFL, status & ~O_NONBLOCK) != 0
        || (readTimeoutMs > 0
            && setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit)) != 0)) {
        Release();
        return false;
    }
    return true;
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
    if (m_readBuffer.size() != MaxReadBytes)
        m_readBuffer.resize(MaxReadBytes);
    // One blocking receive under the socket's receive time-out (set at Open
    // to the read time-out), as a plain client waits for a reply: a poll
    // before it would double the system calls of every exchange. It returns
    // every byte queued when it wakes, so no second read is needed to drain.
    const int flags = m_readTimeoutMs > 0 ? 0 : MSG_DONTWAIT;
    ssize_t r = recv(m_fd, m_readBuffer.data(), static_cast<size_t>(MaxReadBytes), flags);
    for (;;) {
        if (r > 0)
            return QByteArray(m_readBuffer.constData(), r);
        const bool again = r < 0 && (errno == EINTR || WouldBlock(errno));
        if (!again) {
            // r == 0: the peer closed; an error: the connection is gone.
            const int error = r < 0 ? errno : 0;
            m_peerClosed = true;
            throw LinkIoError(error ? ErrorText("read failed", error)
                                    : "connection closed by peer");
        }
        // A signal, or the time-out, which the kernel counts in ticks and may
        // end up to a tick early: wait out exactly what is left.
        if (!(PollUntil(m_fd, POLLIN, deadline) & (POLLIN | POLLHUP | POLLERR)))
            return {};
        r = recv(m_fd, m_readBuffer.data(), static_cast<size_t>(MaxReadBytes), MSG_DONTWAIT);
        if (r < 0 && WouldBlock(errno))
            return {};
    }
}

bool TcpTransport::IsConnected()
{
    if (m_fd < 0 || m_peerClosed)
        return false;
    // One look without waiting: a queued byte or nothing yet both mean open.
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
