/*
 * Sends the discovery probe over UDP and collects answers on a background thread. UdpStart opens a
 * broadcast-enabled socket bound to the discovery port on all local addresses, creates an eventfd
 * and starts UdpReceiver, which polls both descriptors. UdpSend writes from the same socket, so
 * answers come back to it. Accepted answers are appended under m_mutex as "address:port" with the
 * number. UdpStop writes to the eventfd, joins the receiver, closes both descriptors and clears
 * the answers; the destructor calls it.
 */
#include "scales/UdpDiscovery.h"

#include "scales/DiscoveryProbe.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// recvfrom cuts a longer datagram to this size, and the cut bytes are what gets parsed.
constexpr int kReceiveBufferSize = 16385;

QString SystemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

} // namespace

UdpDiscovery::~UdpDiscovery()
{
    UdpStop();
}

bool UdpDiscovery::UdpStart(QString *error)
{
    // Stopping first lets a restart drop the old socket, thread and answers.
    UdpStop();
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        *error = SystemError();
        return false;
    }
    // Linux refuses a datagram to a broadcast address without this.
    const int one = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kDiscoveryPort);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)) != 0
        || bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof(local)) != 0) {
        *error = errno == EADDRINUSE
                     ? QStringLiteral("порт UDP %1 занят другой программой").arg(kDiscoveryPort)
                     : SystemError();
        // Closes the socket opened above; no receiver runs yet, so nothing is joined.
        UdpStop();
        return false;
    }
    // Polled by the receiver next to the socket; a write to it ends the receiver.
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        *error = SystemError();
        UdpStop();
        return false;
    }
    m_receiver = std::thread([this] { UdpReceiver(); });
    return true;
}

bool UdpDiscovery::UdpSend(const QString &address, QString *error)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(kDiscoveryPort);
    // Only dotted IPv4 text is accepted; a host name fails here.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &target.sin_addr) != 1) {
        *error = QStringLiteral("not an IPv4 address: ") + address;
        return false;
    }
    const QByteArray probe = ProbeFrame();
    // A send that does not take the whole probe counts as failed.
    if (sendto(m_socket, probe.constData(), size_t(probe.size()), 0,
               reinterpret_cast<sockaddr *>(&target), sizeof(target))
        != probe.size()) {
        *error = SystemError();
        return false;
    }
    return true;
}

void UdpDiscovery::UdpReceiver()
{
    QByteArray buffer(kReceiveBufferSize, '\0');
    for (;;) {
        pollfd waits[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        // No timeout: only a datagram, the eventfd or an error other than EINTR ends the wait.
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake event is checked first, so a stop wins even when an answer is waiting.
        if (waits[1].revents != 0)
            return;
        sockaddr_in sender{};
        socklen_t length = sizeof(sender);
        // Non-blocking, so a wakeup with no datagram (EAGAIN) goes back to poll instead of
        // blocking past a stop.
        const ssize_t n = recvfrom(m_socket, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr *>(&sender), &length);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        uint32_t number = 0;
        // fromRawData wraps the buffer without copying; a datagram the parser rejects is skipped.
        if (!ParseProbeAnswer(QByteArray::fromRawData(buffer.constData(), n), &number))
            continue;
        char dotted[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &sender.sin_addr, dotted, sizeof(dotted));
        const QString connection = QString::fromLatin1(dotted) + QLatin1Char(':')
                                   + QString::number(ntohs(sender.sin_port));
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every accepted datagram adds an entry, so a sender that answers twice appears twice.
        m_answers.append({connection, QString::number(number)});
    }
}

QVector<FoundScale> UdpDiscovery::Answers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
}

void UdpDiscovery::UdpStop()
{
    if (m_receiver.joinable()) {
        // An eventfd takes writes of an 8-byte counter.
        const uint64_t one = 1;
        if (write(m_wake, &one, sizeof(one)) != sizeof(one)) {
            // An eventfd write fails only on overflow; the receiver is awake then.
        }
        m_receiver.join();
    }
    // The descriptors are closed only after the join, so the receiver never polls a closed one.
    if (m_wake >= 0)
        close(m_wake);
    if (m_socket >= 0)
        close(m_socket);
    m_wake = -1;
    m_socket = -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.clear();
}
