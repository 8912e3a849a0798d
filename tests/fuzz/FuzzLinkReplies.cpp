// Bytes as a scale's reply to each link routine that reads one: over a real
// loopback TCP connection and over a pseudo-terminal. The first byte picks the
// routine, the rest is the reply. Checks the results stay within what each
// routine may return and the reply buffer within one frame.
#include "link/ScaleLink.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

// A listening loopback socket; each input gets a fresh connection whose reply
// is written in full, then the write side is shut so no read waits.
struct Loopback
{
    int listenFd = -1;
    int port = 0;

    Loopback()
    {
        listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Require(bind(listenFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
        Require(listen(listenFd, 4) == 0);
        socklen_t length = sizeof(address);
        getsockname(listenFd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
    }
};

// A pseudo-terminal whose far end the link opens as COM1.
struct Pty
{
    int master = -1;
    QString device;

    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        Require(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        device = QString::fromLocal8Bit(ptsname(master));
    }

    void Drain() const
    {
        char sink[4096];
        while (read(master, sink, sizeof(sink)) > 0) {
        }
    }
};

int ReplyTcp(int op, const QByteArray &reply)
{
    static Loopback loopback;
    ScaleLink link;
    Require(link.Port().Tcp().Open(QStringLiteral("127.0.0.1"), loopback.port, 1000, 1000));
    const int peer = accept4(loopback.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    Require(peer >= 0);
    const int buffer = 1 << 20;
    setsockopt(peer, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
    for (qsizetype sent = 0; sent < reply.size();) {
        const ssize_t n =
            send(peer, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        Require(n > 0);
        sent += n;
    }
    shutdown(peer, SHUT_WR);

    qint64 number = -1;
    int result = 0;
    switch (op) {
    case 0:
        result = link.SetModeTcp();
        Require(result == 0 || result == -7);
        break;
    case 1:
        result = link.ReadScaleNumberTcp(1000, number);
        Require(result == 0
                    ? link.Port().LocalBuf().size() >= 10 && number >= 0 && number <= 0xFFFFFFFFLL
                    : result == -1 && number == 0);
        break;
    case 2:
        result = link.SendParametersToLan(QByteArray::fromHex("AC00010001000100010001"));
        Require(result == 0 || result == 1 || result == 2 || result == 5);
        Require(result != 0 || link.Port().LocalBuf().size() == 8);
        break;
    default:
        result = link.SendFileTcp(5, 0x82, QByteArray(3000, 'x'));
        // 1: the peer had gone before a block's reply was read.
        Require(result == 0 || result == 1 || result == 2 || (result <= -2 && result >= -7));
        break;
    }
    Require(link.Port().LocalBuf().size() <= TcpTransport::MaxReadBytes);
    link.DisconnectTcp();
    close(peer);
    return result;
}

int ReplyCom(int op, QByteArray reply)
{
    static Pty pty;
    // Completed to the frame its header announces, so no read waits for
    // bytes that never come; the length is kept small for speed.
    if (reply.size() < 5)
        reply.append(5 - reply.size(), '\0');
    reply[4] = char(uint8_t(reply[4]) & 0x07);
    const int total = uint8_t(reply[3]) + 256 * uint8_t(reply[4]) + 7;
    if (reply.size() < total)
        reply.append(total - reply.size(), '\0');
    reply.truncate(total);

    LinkOptions options;
    options.serialPorts.insert(QStringLiteral("COM1"), pty.device);
    ScaleLink link(options);
    link.Port().Serial().PortNo = 1;
    Require(link.Port().Serial().OpenComm(ScaleLink::LinkQueueSize, ScaleLink::LinkQueueSize,
                                          ScaleLink::SerialBaud));
    pty.Drain();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        qsizetype sent = 0;
        while (sent < reply.size() && !stop) {
            const ssize_t n =
                write(pty.master, reply.constData() + sent, size_t(reply.size() - sent));
            if (n > 0) {
                sent += n;
                continue;
            }
            pollfd p{pty.master, POLLOUT, 0};
            poll(&p, 1, 10);
        }
    });

    qint64 number = -1;
    int result = 0;
    switch (op) {
    case 0:
        result = link.SetModeCom();
        Require(result == 0 || result == -7);
        break;
    case 1:
        result = link.ReadScaleNumberCom(1000, number);
        Require(result == 0 ? number >= 0 && number <= 0xFFFFFFFFLL : number == 0);
        break;
    default:
        result = link.SendParametersToCom(QByteArray::fromHex("AC00010001000100010001"));
        Require(result == 0 || result == 2 || result == 5);
        break;
    }
    stop = true;
    writer.join();
    link.DisconnectCom();
    pty.Drain();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Long enough for several blocks' replies; longer adds nothing.
    const QByteArray reply(reinterpret_cast<const char *>(data + 1),
                           qsizetype(std::min<size_t>(size - 1, 32768)));
    const int op = data[0] % 7;
    if (op < 4)
        ReplyTcp(op, reply);
    else
        ReplyCom(op - 4, reply);
    return 0;
}
