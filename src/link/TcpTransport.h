#pragma once

#include <QByteArray>
#include <QString>

// TCP client of the link: POSIX socket with poll, no event loop needed, usable
// from any one thread at a time. "Client present" means a socket exists.
class TcpTransport
{
public:
    TcpTransport() = default;
    ~TcpTransport();
    TcpTransport(const TcpTransport &) = delete;
    TcpTransport &operator=(const TcpTransport &) = delete;

    // Releases a client still present, creates one and connects within
    // connectTimeoutMs. On failure no client is left.
    bool Open(const QString &host, int port, int connectTimeoutMs, int readTimeoutMs);
    // Writes all bytes; throws LinkIoError when not connected or on failure.
    void Write(const QByteArray &bytes);
    // The largest frame a scale can send (a 65,535-byte body and 7 bytes
    // around it): no reply needs more, so one read never takes more.
    static constexpr qsizetype MaxReadBytes = 65535 + 7;

    // Waits up to the read time-out for data, then returns every byte that has
    // arrived (possibly none), but no more than MaxReadBytes: a peer that
    // never stops sending cannot keep the read going. Throws LinkIoError when
    // the peer has closed or the socket failed.
    QByteArray ReadOnce();
    // Whether the client holds an open connection (the peer's close counts as
    // soon as it has arrived).
    bool IsConnected();
    bool HasClient() const { return m_fd >= 0; }
    // The peer's close (or a failed socket) was found by a read or a look.
    bool PeerClosed() const { return m_peerClosed; }
    // Closes the connection and releases the client.
    void Release();
    int ReadTimeoutMs() const { return m_readTimeoutMs; }

private:
    int m_fd = -1;
    bool m_peerClosed = false;
    int m_readTimeoutMs = 0;
    // Reused by every read, so a read allocates only what it returns.
    QByteArray m_readBuffer;
};
