/*
 * Answers discovery datagrams. Start binds a UDP socket to the given address and port, plus a
 * second socket on answerPort of the same address when one is given, then starts a detached
 * thread. The thread takes only datagrams equal to the 8-byte probe and passes each through the
 * shared simulator's Handle and Deliver, so the configured faults apply. It sends the result to
 * the sender's address from the answer socket.
 */
#include "UdpResponder.h"

#include "ScaleSimulator.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const char kProbe[8] = {'\xF8', '\x55', '\xCE', '\x01', '\x00', '\x00', '\x00', '\x00'};

// Returns -1 when socket or bind fails; on a bind failure the socket is closed first. SO_REUSEADDR
// allows binding an address another socket just used.
int BoundSocket(const sockaddr_in &address)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool UdpResponder::Start(const QString &address, int port, int answerPort, QString &endpoint,
                         QString &error)
{
    sockaddr_in bindAddress{};
    bindAddress.sin_family = AF_INET;
    bindAddress.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.toLatin1().constData(), &bindAddress.sin_addr) != 1) {
        error = QStringLiteral("udp: not an IPv4 address: ") + address;
        return false;
    }
    m_fd = BoundSocket(bindAddress);
    if (m_fd < 0) {
        error = QStringLiteral("udp: cannot bind %1:%2: %3")
                    .arg(address)
                    .arg(port)
                    .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Without an answer port, answers leave from the listening socket, so the sender sees them
    // come from the port it probed.
    m_answerFd = m_fd;
    if (answerPort > 0) {
        sockaddr_in answerAddress = bindAddress;
        answerAddress.sin_port = htons(static_cast<uint16_t>(answerPort));
        m_answerFd = BoundSocket(answerAddress);
        if (m_answerFd < 0) {
            error = QStringLiteral("udp: cannot bind %1:%2: %3")
                        .arg(address)
                        .arg(answerPort)
                        .arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    endpoint = QStringLiteral("%1:%2").arg(address).arg(port);
    std::thread([this] { Loop(); }).detach();
    return true;
}

void UdpResponder::Loop()
{
    // A buffer larger than the probe means a longer datagram is read whole and rejected by its
    // length, rather than cut to 8 bytes and taken for a probe.
    char buffer[16385];
    for (;;) {
        sockaddr_in sender{};
        socklen_t length = sizeof(sender);
        const ssize_t n = recvfrom(m_fd, buffer, sizeof(buffer), 0,
                                   reinterpret_cast<sockaddr *>(&sender), &length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Anything but an exact 8-byte match is ignored and gets no answer.
        if (n != static_cast<ssize_t>(sizeof(kProbe))
            || memcmp(buffer, kProbe, sizeof(kProbe)) != 0)
            continue;
        const SimReply reply = m_simulator.Handle(QByteArray(buffer, sizeof(kProbe)));
        // sender and length are captured by reference for this one datagram. A piece counts as
        // written only if sendto sent all its bytes, and each piece Deliver writes (two with
        // --split) becomes its own datagram.
        m_simulator.Deliver(reply, [&](const char *bytes, qsizetype count) {
            return sendto(m_answerFd, bytes, static_cast<size_t>(count), 0,
                          reinterpret_cast<sockaddr *>(&sender), length)
                   == count;
        });
    }
}
