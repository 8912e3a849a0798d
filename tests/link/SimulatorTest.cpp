// The simulator's own judgement of what it receives: other tests rely on it to
// notice a malformed upload, so its checks are tested here with crafted frames.
#include "LinkTestSupport.h"
#include "SimProcess.h"

#include "link/ConnectionString.h"
#include "link/Crc16.h"
#include "link/Frame.h"
#include "link/LinkIoError.h"
#include "link/TcpTransport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds a block body with an 8-byte header: 0x82, the type, then count, block number and data
// length, each as a low byte followed by a high byte. The data follows the header. For example,
// BlockBody(4, 2, 1, full) gives 82 04 02 00 01 00 00 04 followed by the 1024 bytes, because 1024
// is 0x0400.
QByteArray BlockBody(int type, int count, int number, const QByteArray &bytes, int announced = -1)
{
    // A non-negative announced value replaces the real length in the header, so a body can claim
    // more or fewer bytes than it carries.
    const int n = announced < 0 ? int(bytes.size()) : announced;
    QByteArray body;
    body.append(char(0x82)).append(char(type));
    for (const int value : {count, number, n})
        body.append(char(value & 0xFF)).append(char(value >> 8));
    return body + bytes;
}

// Connects a raw client to the simulator.
bool OpenRaw(TcpTransport &tcp, const SimProcess &sim)
{
    QString host;
    int port = 0;
    // Splits the "host:port" endpoint that scalesim printed, which holds the port the system
    // actually chose.
    ConnectionString::SplitConnection(sim.TcpEndpoint(), host, port);
    return tcp.Open(host, port, 2000, 2000);
}

// Sends a frame and collects the whole reply frame.
QByteArray Exchange(TcpTransport &tcp, const QByteArray &frame)
{
    tcp.Write(frame);
    QByteArray reply;
    QElapsedTimer timer;
    timer.start();
    // Reads until a whole frame is in: 5 bytes before the body, the body, and 2 checksum bytes,
    // hence body length + 7. It gives up after 4 s and returns whatever arrived.
    while (timer.elapsed() < 4000) {
        reply += tcp.ReadOnce();
        // At least 5 bytes are needed before Frame::BodyLength can read the length from the reply.
        if (reply.size() >= 5 && reply.size() >= Frame::BodyLength(reply) + 7)
            break;
    }
    return reply;
}

} // namespace

class SimulatorTest : public QObject
{
    Q_OBJECT

private slots:
    void judgesFrames_data();
    void judgesFrames();
    void answersProbeOverTcp();
    void closesAfterFrames();
    void answersUdpProbe();
    void commandLine();
};

void SimulatorTest::judgesFrames_data()
{
    // lastReplyCode is checked against byte 5 of the final reply. A storedType of 0 means no image
    // file is checked.
    QTest::addColumn<QList<QByteArray>>("bodies");
    QTest::addColumn<int>("lastReplyCode");
    QTest::addColumn<int>("storedType");
    QTest::addColumn<QByteArray>("stored");
    const QByteArray full(1024, 'a');
    const QByteArray rest("tail");
    QTest::newRow("one block") << QList<QByteArray>{BlockBody(3, 1, 1, rest)} << 0x06 << 3 << rest;
    // Two blocks of one type are stored as their data joined in block order.
    QTest::newRow("two blocks") << QList<QByteArray>{BlockBody(4, 2, 1, full),
                                                     BlockBody(4, 2, 2, rest)}
                                << 0x06 << 4 << full + rest;
    // From this row through "not an image type", the sequence is rejected with 0x44 and nothing is
    // stored.
    QTest::newRow("block 2 first")
        << QList<QByteArray>{BlockBody(4, 2, 2, rest)} << 0x44 << 4 << QByteArray();
    QTest::newRow("count changes")
        << QList<QByteArray>{BlockBody(4, 2, 1, full), BlockBody(4, 3, 2, full)} << 0x44 << 4
        << QByteArray();
    QTest::newRow("block repeated")
        << QList<QByteArray>{BlockBody(4, 3, 1, full), BlockBody(4, 3, 1, full),
                             BlockBody(4, 3, 3, rest)}
        << 0x44 << 4 << QByteArray();
    // As the first of two blocks, a block of 4 bytes is rejected, while "two blocks" shows a full
    // first block of 1024 bytes is accepted.
    QTest::newRow("short first block")
        << QList<QByteArray>{BlockBody(4, 2, 1, rest)} << 0x44 << 4 << QByteArray();
    QTest::newRow("announced length differs")
        << QList<QByteArray>{BlockBody(3, 1, 1, rest, 5)} << 0x44 << 3 << QByteArray();
    QTest::newRow("not an image type")
        << QList<QByteArray>{BlockBody(9, 1, 1, rest)} << 0x44 << 9 << QByteArray();
    // left(11) keeps 11 of the 12 hex bytes. The row has stored type 0, so its body must show up
    // in Commands.
    QTest::newRow("locks")
        << QList<QByteArray>{QByteArray::fromHex("AC0101010101010101010100").left(11)} << 0x06 << 0
        << QByteArray();
    QTest::newRow("locks too short")
        << QList<QByteArray>{QByteArray::fromHex("AC01")} << 0x15 << 0 << QByteArray();
    QTest::newRow("unknown command")
        << QList<QByteArray>{QByteArray::fromHex("99")} << 0x15 << 0 << QByteArray();
}

void SimulatorTest::judgesFrames()
{
    QFETCH(QList<QByteArray>, bodies);
    QFETCH(int, lastReplyCode);
    QFETCH(int, storedType);
    QFETCH(QByteArray, stored);
    // Each row gets a fresh simulator. Port 0 lets the system pick a free port, which Start learns
    // from the "tcp " line.
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0"}), qPrintable(sim.Error()));
    TcpTransport tcp;
    QVERIFY(OpenRaw(tcp, sim));
    QByteArray reply;
    for (const QByteArray &body : bodies) {
        reply = Exchange(tcp, Frame::Make(body));
        // Every reply is 8 bytes long, which is a one-byte body once the 7 framing bytes are taken
        // off.
        QCOMPARE(reply.size(), 8);
        QVERIFY(Frame::HasStartMarker(reply));
    }
    QCOMPARE(int(uint8_t(reply[5])), lastReplyCode);
    if (storedType > 0)
        QCOMPARE(sim.StoredFile(storedType), stored);
    // An accepted command is logged as the hex of its body, and only the last body of the row is
    // compared.
    if (storedType == 0 && lastReplyCode == 0x06)
        QCOMPARE(sim.Commands(), QStringList{QString::fromLatin1(bodies.last().toHex())});
    // Any rejection, whether of an image or a command, must leave commands.log empty.
    if (lastReplyCode != 0x06)
        QVERIFY(sim.Commands().isEmpty());
    QVERIFY(sim.Stop());
}

void SimulatorTest::answersProbeOverTcp()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0", "--number", "123456789"}), qPrintable(sim.Error()));
    TcpTransport tcp;
    QVERIFY(OpenRaw(tcp, sim));
    // A block whose checksum was damaged is refused.
    QByteArray damaged = Frame::Make(BlockBody(3, 1, 1, "x"));
    // Flipping the lowest bit of the last byte, which belongs to the checksum, makes the CRC check
    // fail while the body stays the same.
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x01);
    QCOMPARE(int(uint8_t(Exchange(tcp, damaged)[5])), 0x44);
    QVERIFY(sim.StoredFile(3).isEmpty());

    const QByteArray answer = Exchange(tcp, QByteArray::fromHex("F855CE0100000000"));
    // A 34-byte answer has a 27-byte body (34 - 7), which is the range the CRC below covers.
    QCOMPARE(answer.size(), 34);
    QCOMPARE(int(uint8_t(answer[6])), 0x02);
    QCOMPARE(int(uint8_t(answer[8])), 0x1C);
    // These four bytes are the --number value in little-endian order: 123456789 is 0x075BCD15,
    // stored as 15 CD 5B 07.
    QCOMPARE(answer.mid(11, 4), QByteArray::fromHex("15CD5B07"));
    // The checksum is computed over the body bytes 5 to 31 and stored low byte first in bytes 32
    // and 33.
    QCOMPARE(Crc16(answer.mid(5, 27)), uint16_t(uint8_t(answer[32]) | (uint8_t(answer[33]) << 8)));
    QVERIFY(sim.Stop());
}

void SimulatorTest::closesAfterFrames()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0", "--close-after", "2", "--delay", "150"}),
             qPrintable(sim.Error()));
    TcpTransport tcp;
    QVERIFY(OpenRaw(tcp, sim));
    QElapsedTimer timer;
    timer.start();
    // The reply took at least 150 ms, which shows that --delay was applied.
    QCOMPARE(Exchange(tcp, QByteArray::fromHex("F855CE0100909000")).size(), 12);
    QVERIFY(timer.elapsed() >= 150);
    QCOMPARE(Exchange(tcp, QByteArray::fromHex("F855CE0100909000")).size(), 12);
    // The simulator closed after answering the second frame.
    QVERIFY_THROWS_EXCEPTION(LinkIoError, {
        tcp.ReadOnce();
        tcp.ReadOnce();
    });
    QVERIFY(!tcp.IsConnected());
    QVERIFY(sim.Stop());
}

void SimulatorTest::answersUdpProbe()
{
    // Port 5001 is the protocol's, so the responder gets an address of its own
    // in 127/8 for this run.
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    SimProcess sim;
    QString address;
    for (int attempt = 0; attempt < 5 && address.isEmpty(); ++attempt) {
        const QString candidate = QStringLiteral("127.%1.%2.%3")
                                      .arg(random.bounded(1, 255))
                                      .arg(random.bounded(0, 255))
                                      .arg(random.bounded(1, 255));
        // If Start fails, for example because the address could not be used, up to five addresses
        // are tried.
        if (sim.Start({"--udp", candidate, "--number", "4660"}))
            address = candidate;
    }
    QVERIFY2(!address.isEmpty(), qPrintable(sim.Error()));

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof(local)), 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(5001);
    inet_pton(AF_INET, address.toLatin1().constData(), &target.sin_addr);
    // Sends one datagram and waits up to 2 s for one answer. An answer counts only if it comes
    // from the target address and port 5001; otherwise the result is empty.
    auto ask = [&](const QByteArray &datagram) {
        sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
               reinterpret_cast<sockaddr *>(&target), sizeof(target));
        pollfd p{fd, POLLIN, 0};
        QByteArray answer;
        if (poll(&p, 1, 2000) == 1) {
            char buffer[256];
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t n = recvfrom(fd, buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr *>(&from), &length);
            if (n > 0 && from.sin_addr.s_addr == target.sin_addr.s_addr
                && ntohs(from.sin_port) == 5001)
                answer = QByteArray(buffer, int(n));
        }
        return answer;
    };
    // Anything but the probe goes unanswered; the probe after it gets the answer.
    sendto(fd, "\xF8\x55\xCE\x01\x00\x90\x90\x00", 8, 0, reinterpret_cast<sockaddr *>(&target),
           sizeof(target));
    const QByteArray answer = ask(QByteArray::fromHex("F855CE0100000000"));
    close(fd);
    QCOMPARE(answer.size(), 34);
    QCOMPARE(int(uint8_t(answer[6])), 0x02);
    QCOMPARE(int(uint8_t(answer[8])), 0x1C);
    // 4660 is 0x1234, stored little-endian in four bytes.
    QCOMPARE(answer.mid(11, 4), QByteArray::fromHex("34120000"));
    QVERIFY(sim.Stop());
}

void SimulatorTest::commandLine()
{
    const QString program = qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/scalesim");
    QProcess help;
    help.start(program, {"--help"});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitCode(), 0);
    const QString text = QString::fromLocal8Bit(help.readAllStandardOutput());
    // Each option must appear in the help text, and the failure message names the first one that
    // is missing.
    for (const char *option : {"--tcp", "--serial", "--udp", "--number", "--store", "--refuse-file",
                               "--refuse-command", "--refuse-command-once", "--no-reply", "--delay",
                               "--split", "--bad-marker", "--close-after"})
        QVERIFY2(text.contains(QLatin1String(option)), option);
    QProcess wrong;
    wrong.start(program, {"--frobnicate"});
    QVERIFY(wrong.waitForFinished(5000));
    // An unknown switch must end scalesim with exit code 2.
    QCOMPARE(wrong.exitCode(), 2);
}

QTEST_GUILESS_MAIN(SimulatorTest)
#include "SimulatorTest.moc"
