// The link over TCP against the scale simulator on 127.0.0.1.
#include "LinkTestSupport.h"
#include "SimProcess.h"

#include "link/ConnectionString.h"
#include "link/Frame.h"
#include "link/LinkRangeError.h"
#include "link/LinkResult.h"
#include "link/ScaleLink.h"

#include <QElapsedTimer>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port with nothing listening: bound but never listening, so a
// connect is refused for as long as the socket is held.
class ClosedPort
{
public:
    ClosedPort()
    {
        // Binding to port 0 makes the system assign a port, and getsockname reads it back. Since
        // listen is never called, connects to that port are refused until the destructor frees it.
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~ClosedPort() { close(m_fd); }
    QString Connection() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A peer on loopback that sends F8 55 CE FF FF over and over from the moment
// it accepts until the client goes away. WaitUntilSent tells when that many
// bytes sit in the socket buffers, without a clock.
class FloodingPeer
{
public:
    FloodingPeer()
    {
        // SOCK_CLOEXEC keeps the listening socket from being inherited across an exec.
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        // A backlog of 1 is enough, because only one client is accepted.
        listen(m_listen, 1);
        socklen_t length = sizeof(address);
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The thread starts after m_port is set and then blocks in accept.
        m_thread = std::thread([this] { Flood(); });
    }
    ~FloodingPeer()
    {
        // join waits for Flood to end, and once a client is connected that happens only when a
        // send fails. The client therefore has to be closed before this destructor runs.
        shutdown(m_listen, SHUT_RDWR); // ends a pending accept
        m_thread.join();
        close(m_listen);
    }
    QString Connection() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    bool WaitUntilSent(qint64 bytes)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Wakes on each update from Flood. It returns false if the flood stopped before that many
        // bytes were sent.
        m_changed.wait(lock, [&] { return m_sent >= bytes || m_done; });
        return m_sent >= bytes;
    }

private:
    void Flood()
    {
        const int fd = accept(m_listen, nullptr, nullptr);
        // A large send buffer lets a lot of data queue up while the client reads nothing. The
        // kernel may adjust the value it actually uses.
        const int buffer = 1 << 20;
        if (fd >= 0)
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
        QByteArray chunk;
        // Repeats the 5-byte pattern until the chunk reaches 64 KiB: 13108 copies give 65540
        // bytes.
        while (chunk.size() < 64 * 1024)
            chunk += QByteArray::fromHex("F855CEFFFF");
        for (;;) {
            // A failed accept counts as an immediate end of the flood.
            const ssize_t n =
                fd < 0 ? -1 : send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            // The lock is taken only after send returns, so a blocked send never holds the mutex
            // that WaitUntilSent needs.
            std::lock_guard<std::mutex> lock(m_mutex);
            // With MSG_NOSIGNAL, a client that went away gives an error here instead of SIGPIPE.
            // The flood ends and the waiters are woken.
            if (n <= 0) {
                m_done = true;
                m_changed.notify_all();
                break;
            }
            m_sent += n;
            m_changed.notify_all();
        }
        if (fd >= 0)
            close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_sent = 0;
    bool m_done = false;
};

// Opens the TCP client with the link's time-outs, without the mode handshake.
bool OpenClient(ScaleLink &link, const QString &connection)
{
    QString host;
    int port = 0;
    ConnectionString::SplitConnection(connection, host, port);
    // Only the transport is opened, so the scale never receives the mode command that ConnectToTCP
    // sends.
    return link.Port().Tcp().Open(host, port, ScaleLink::ConnectTimeoutMs,
                                  ScaleLink::ReadTimeoutMs);
}

// Selects the call sequence that resultCodes and the later tables run; each row then checks the
// code that sequence returns.
enum class Step {
    Connect,          // ConnectToTCP
    Parameters,       // ConnectToTCP, then SendParametersToLan
    ParametersClosed, // ConnectToTCP, DisconnectTcp, then SendParametersToLan
    File,             // ConnectToTCP, then SendFileTcp (type 32, 3000 bytes)
    FileNoMode,       // open the client only, then SendFileTcp
    FileBadType,      // ConnectToTCP, then SendFileTcp with type 9
    FileClosed,       // ConnectToTCP, DisconnectTcp, then SendFileTcp
    Number,           // open the client only, then ReadScaleNumberTcp (2000)
    Check,            // CheckTcpOnline
    ConnectRefused,   // ConnectToTCP to a port nobody listens on
    ConnectNoColon,   // ConnectToTCP "127.0.0.1"
};

} // namespace

// Lets Step be used as a QTest column type through QTest::addColumn<Step>.
Q_DECLARE_METATYPE(Step)

class TcpLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void resultCodes_data();
    void resultCodes();
    void splitReplyGivesFirstPiece();
    void replyShorterThanItsLength_data();
    void replyShorterThanItsLength();
    void floodingPeer_data();
    void floodingPeer();
    void lateAnswerMissesPresenceCheck();
    void blockTransfer_data();
    void blockTransfer();
    void parameterCommandsReachScale();
    void runsOnWorkerThread();
    void rangeErrorSendsNothing();
    void connectLogLines();
    void failedConnectLogLines();
    void checkLogLines();
};

void TcpLinkTest::resultCodes_data()
{
    // The faults are simulator switches appended to the base ones. expected is the code the step
    // must return.
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("expected");
    const QStringList none;
    QTest::newRow("mode accepted") << none << Step::Connect << 0;
    // When the simulator refuses the handshake command, ConnectToTCP returns -7.
    QTest::newRow("mode refused") << QStringList{"--refuse-command", "0x91"} << Step::Connect << -7;
    QTest::newRow("connect refused") << none << Step::ConnectRefused << -1;
    QTest::newRow("connection without port") << none << Step::ConnectNoColon << -1;
    QTest::newRow("parameters accepted") << none << Step::Parameters << 0;
    QTest::newRow("parameters refused")
        << QStringList{"--refuse-command", "0xA8"} << Step::Parameters << 5;
    QTest::newRow("parameter reply of 9 bytes")
        << QStringList{"--param-reply-length", "9"} << Step::Parameters << 2;
    QTest::newRow("parameter reply missing")
        << QStringList{"--no-reply", "2"} << Step::Parameters << 2;
    // Sending parameters after DisconnectTcp returns 1.
    QTest::newRow("parameters without link") << none << Step::ParametersClosed << 1;
    QTest::newRow("file accepted") << none << Step::File << 0;
    QTest::newRow("file refused 0x43")
        << QStringList{"--refuse-file", "32:0x43"} << Step::File << -3;
    QTest::newRow("file refused 0x44")
        << QStringList{"--refuse-file", "32:0x44"} << Step::File << -4;
    QTest::newRow("block reply of 5 bytes")
        << QStringList{"--truncate-reply", "5"} << Step::FileNoMode << -2;
    QTest::newRow("bad image type") << none << Step::FileBadType << -6;
    // A file sent after the client was closed gives -7, the same code as a refused mode command at
    // connect.
    QTest::newRow("block send failed") << none << Step::FileClosed << -7;
    QTest::newRow("block unanswered") << QStringList{"--no-reply", "2"} << Step::File << 2;
    QTest::newRow("number") << none << Step::Number << 0;
    QTest::newRow("number reply of 9 bytes")
        << QStringList{"--truncate-reply", "9"} << Step::Number << -1;
    QTest::newRow("check online") << none << Step::Check << 0;
    // With --silent no number arrives in time, so the check returns -1.
    QTest::newRow("check, no number in time") << QStringList{"--silent"} << Step::Check << -1;
}

void TcpLinkTest::resultCodes()
{
    QFETCH(QStringList, faults);
    QFETCH(Step, step);
    QFETCH(int, expected);
    SimProcess sim;
    QVERIFY2(sim.Start(QStringList{"--tcp", "127.0.0.1:0", "--number", "123456789"} + faults),
             qPrintable(sim.Error()));
    const QString connection = sim.TcpEndpoint();
    ScaleLink link;
    // number starts at -1, so the checks below prove it was written: the expected number on
    // success, 0 otherwise.
    qint64 number = -1;
    // 999 is returned by no call, so a step that forgot to set result fails the final comparison.
    int result = 999;
    switch (step) {
    case Step::Connect:
        result = link.ConnectToTCP(connection);
        break;
    case Step::Parameters:
        QCOMPARE(link.ConnectToTCP(connection), 0);
        result = link.SendParametersToLan(ModeCommand(3));
        break;
    case Step::ParametersClosed:
        QCOMPARE(link.ConnectToTCP(connection), 0);
        QCOMPARE(link.DisconnectTcp(), 0);
        result = link.SendParametersToLan(ModeCommand(3));
        // The port's own reply read also reports 1 once the client is gone.
        QCOMPARE(link.Port().ReadReplyTcp(), 1);
        break;
    case Step::File:
        QCOMPARE(link.ConnectToTCP(connection), 0);
        result = link.SendFileTcp(32, 0x82, TestImage(3000));
        break;
    case Step::FileNoMode:
        QVERIFY(OpenClient(link, connection));
        result = link.SendFileTcp(32, 0x82, TestImage(3000));
        break;
    case Step::FileBadType:
        QCOMPARE(link.ConnectToTCP(connection), 0);
        result = link.SendFileTcp(9, 0x82, TestImage(10));
        // Type 9 is rejected before any block is sent.
        QCOMPARE(sim.ReceivedFrames().size(), 1); // the mode command only
        break;
    case Step::FileClosed:
        QCOMPARE(link.ConnectToTCP(connection), 0);
        QCOMPARE(link.DisconnectTcp(), 0);
        // A second disconnect finds no client and returns -1.
        QCOMPARE(link.DisconnectTcp(), -1); // no client left
        result = link.SendFileTcp(32, 0x82, TestImage(3000));
        break;
    case Step::Number:
        QVERIFY(OpenClient(link, connection));
        result = link.ReadScaleNumberTcp(2000, number);
        QCOMPARE(number, result == 0 ? 123456789 : 0);
        break;
    case Step::Check:
        result = link.CheckTcpOnline(connection, number);
        QCOMPARE(number, result == 0 ? 123456789 : 0);
        // The presence check leaves no client connected, whatever its result.
        QVERIFY(!link.Port().Tcp().HasClient());
        break;
    // The braces give the ClosedPort a scope of its own, which a local in a case label needs, and
    // free its port right after the call.
    case Step::ConnectRefused: {
        ClosedPort closed;
        result = link.ConnectToTCP(closed.Connection());
        QVERIFY(!link.Port().Tcp().HasClient());
        break;
    }
    case Step::ConnectNoColon:
        result = link.ConnectToTCP(QStringLiteral("127.0.0.1"));
        break;
    }
    QCOMPARE(result, expected);
    // Stop must see scalesim exit with code 0, so a fault that crashes the simulator fails the
    // row.
    QVERIFY(sim.Stop());
}

void TcpLinkTest::splitReplyGivesFirstPiece()
{
    SimProcess sim;
    // The 300 ms gap makes sure the first read gets only the 3-byte piece.
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0", "--split", "3", "--split-gap", "300"}),
             qPrintable(sim.Error()));
    ScaleLink link;
    QVERIFY(OpenClient(link, sim.TcpEndpoint()));
    // The parameter reply arrives as F8 55 CE, then the rest: only the first
    // piece is the reply, which is not 8 bytes long.
    QCOMPARE(link.SendParametersToLan(ModeCommand(1)), 2);
    // LocalBuf holds only the piece that was read, so the link did not go on to wait for the rest.
    QCOMPARE(link.Port().LocalBuf(), QByteArray::fromHex("F855CE"));
    QVERIFY(sim.Stop());
}

void TcpLinkTest::replyShorterThanItsLength_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("expected");
    // Every reply carries FF FF in its length field and only its own bytes
    // follow: the parameter reply is F8 55 CE FF FF 06 06 00.
    QTest::newRow("mode handshake") << Step::Connect << -7;
    QTest::newRow("parameter command") << Step::Parameters << 2;
    QTest::newRow("file block") << Step::FileNoMode << 2;
    QTest::newRow("number query") << Step::Number << -1;
    QTest::newRow("presence check") << Step::Check << -1;
}

void TcpLinkTest::replyShorterThanItsLength()
{
    QFETCH(Step, step);
    QFETCH(int, expected);
    SimProcess sim;
    // --announce-more all makes every reply announce FF FF as its body length, as the comment
    // below describes.
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0", "--number", "77", "--announce-more", "all"}),
             qPrintable(sim.Error()));
    const QString connection = sim.TcpEndpoint();
    ScaleLink link;
    QElapsedTimer timer;
    timer.start();
    qint64 number = -1;
    int result = 999;
    switch (step) {
    case Step::Connect:
        result = link.ConnectToTCP(connection);
        break;
    case Step::Parameters:
        QVERIFY(OpenClient(link, connection));
        result = link.SendParametersToLan(ModeCommand(3));
        // The buffer is exactly the 8 bytes that arrived, with nothing waited for beyond them.
        QCOMPARE(link.Port().LocalBuf(), QByteArray::fromHex("F855CEFFFF060600"));
        break;
    case Step::FileNoMode:
        QVERIFY(OpenClient(link, connection));
        result = link.SendFileTcp(32, 0x82, TestImage(3000));
        // Only the first block reached the simulator; the link stopped after its short reply.
        QCOMPARE(sim.ReceivedFrames().size(), 1); // the transfer ends at the first block
        break;
    case Step::Number:
        QVERIFY(OpenClient(link, connection));
        result = link.ReadScaleNumberTcp(2000, number);
        QCOMPARE(number, 0);
        break;
    case Step::Check:
        result = link.CheckTcpOnline(connection, number);
        QCOMPARE(number, 0);
        break;
    default:
        QFAIL("no such step here");
    }
    QCOMPARE(result, expected);
    // The reply is judged as it arrived, not waited out.
    QVERIFY2(timer.elapsed() < LinkPort::ReplyLimitMs,
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(sim.Stop());
}

void TcpLinkTest::floodingPeer_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("expected");
    QTest::newRow("mode handshake") << Step::Connect << -7;
    QTest::newRow("parameter command") << Step::Parameters << 2;
    QTest::newRow("number query") << Step::Number << 0;
}

void TcpLinkTest::floodingPeer()
{
    QFETCH(Step, step);
    QFETCH(int, expected);
    FloodingPeer peer;
    ScaleLink link;
    // The peer never answers properly, so only the transport is opened and the test calls
    // SetModeTcp itself in the Connect row.
    QVERIFY(OpenClient(link, peer.Connection()));
    // Far more than a frame is already waiting when the reply is read.
    QVERIFY(peer.WaitUntilSent(256 * 1024));
    QElapsedTimer timer;
    timer.start();
    qint64 number = -1;
    int result = 999;
    if (step == Step::Connect) {
        result = link.SetModeTcp();
    } else if (step == Step::Parameters) {
        result = link.SendParametersToLan(ModeCommand(3));
    } else {
        result = link.ReadScaleNumberTcp(2000, number);
        // The flood repeats F8 55 CE FF FF, so bytes 6 to 9 are 55 CE FF FF, which read
        // little-endian is 0xFFFFCE55.
        QCOMPARE(number, 0xFFFFCE55); // bytes 6 to 9 of the flood
    }
    QCOMPARE(result, expected);
    // One read takes at most the largest frame, so the reply ends and stays small.
    QVERIFY(timer.elapsed() < LinkPort::ReplyLimitMs);
    QVERIFY(!link.Port().LocalBuf().isEmpty());
    // The reply buffer is bounded by the transport's largest single read, whatever is still queued
    // behind it.
    QVERIFY2(link.Port().LocalBuf().size() <= TcpTransport::MaxReadBytes,
             qPrintable(QString::number(link.Port().LocalBuf().size())));
    // Closing the client makes the peer's next send fail, which lets Flood return before the
    // peer's destructor joins its thread.
    link.DisconnectTcp();
}

void TcpLinkTest::lateAnswerMissesPresenceCheck()
{
    // The check waits twice 200 ms; a scale that answers after 600 ms is not
    // online, however the reads fall within those milliseconds.
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0", "--delay", "600"}), qPrintable(sim.Error()));
    LinkOptions options;
    // The check waits at most twice 200 ms, 400 ms in all, which ends before the 600 ms delay runs
    // out.
    options.tcpReadTimeoutMs = 200;
    ScaleLink link(options);
    // Three rounds in a row must each fail and return in time.
    for (int round = 0; round < 3; ++round) {
        qint64 number = -1;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(link.CheckTcpOnline(sim.TcpEndpoint(), number), -1);
        QCOMPARE(number, 0);
        QVERIFY2(timer.elapsed() < 600, qPrintable(QString::number(timer.elapsed())));
    }
    QVERIFY(sim.Stop());
}

void TcpLinkTest::blockTransfer_data()
{
    QTest::addColumn<int>("size");
    // The sizes sit around the 1024-byte block: 1024 gives one full block, 1025 gives two with a
    // 1-byte second block, 3000 gives three, and 0 gives no block.
    QTest::newRow("1024 bytes") << 1024;
    QTest::newRow("1025 bytes") << 1025;
    QTest::newRow("3000 bytes") << 3000;
    QTest::newRow("empty") << 0;
}

void TcpLinkTest::blockTransfer()
{
    QFETCH(int, size);
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0"}), qPrintable(sim.Error()));
    ScaleLink link;
    QCOMPARE(link.ConnectToTCP(sim.TcpEndpoint()), 0);
    const QByteArray image = TestImage(size);
    QCOMPARE(link.SendFileTcp(5, 0x82, image), 0);
    QCOMPARE(link.DisconnectTcp(), 0);

    const QList<QByteArray> frames = sim.ReceivedFrames();
    // Ceiling division, for example (3000 + 1023) / 1024 = 3, and (0 + 1023) / 1024 = 0.
    const int count = (size + 1023) / 1024;
    QCOMPARE(frames.size(), 1 + count);
    // The first frame is the mode command sent by ConnectToTCP. fromHex skips the space.
    QCOMPARE(frames[0], QByteArray::fromHex("F855CE0200910404 91"));
    for (int block = 1; block <= count; ++block) {
        const QByteArray &frame = frames[block];
        // Every block but the last carries 1024 bytes; for 3000 bytes the last carries 3000 - 2 *
        // 1024 = 952.
        const int n = block < count ? 1024 : size - (count - 1) * 1024;
        // The frame is 5 leading bytes, the 8-byte block header, n data bytes and 2 checksum
        // bytes.
        QCOMPARE(frame.size(), n + 8 + 7);
        QCOMPARE(Frame::BodyLength(frame), n + 8);
        const QByteArray header = frame.mid(5, 8);
        // The header is built from hex text and both sides are compared as spaced hex, so a
        // mismatch prints readably. For 952 the length bytes are B8 03; the count and block high
        // bytes are written as 00.
        QCOMPARE(header.toHex(' '), QByteArray::fromHex(QStringLiteral("82 05 %1 00 %2 00 %3 %4")
                                                            .arg(count, 2, 16, QLatin1Char('0'))
                                                            .arg(block, 2, 16, QLatin1Char('0'))
                                                            .arg(n & 0xFF, 2, 16, QLatin1Char('0'))
                                                            .arg(n >> 8, 2, 16, QLatin1Char('0'))
                                                            .toLatin1())
                                        .toHex(' '));
        QCOMPARE(frame.mid(13, n), image.mid((block - 1) * 1024, n));
    }
    // The simulator reassembled and checked every block.
    if (size > 0)
        QCOMPARE(sim.StoredFile(5), image);
    QVERIFY(sim.Stop());
}

void TcpLinkTest::parameterCommandsReachScale()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0", "--refuse-command-once", "0xAC"}),
             qPrintable(sim.Error()));
    ScaleLink link;
    QCOMPARE(link.Connect(sim.TcpEndpoint()), 0);
    const QByteArray locks = QByteArray::fromHex("AC00010001000100010001");
    // The first AC command is refused once with 5, and the repeat is accepted.
    QCOMPARE(link.SendParameters(locks), 5); // refused once
    QCOMPARE(link.SendParameters(locks), 0);
    QCOMPARE(link.SendParameters(ModeCommand(11)), 0);
    QCOMPARE(link.Disconnect(), 0);
    // commands.log holds only the accepted commands, in order, so the refused first try is absent.
    QCOMPARE(sim.Commands(), QStringList({QString::fromLatin1(locks.toHex()),
                                          QString::fromLatin1(ModeCommand(11).toHex())}));
    QVERIFY(sim.Stop());
}

void TcpLinkTest::runsOnWorkerThread()
{
    // No event loop anywhere: the whole upload path from a plain thread.
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0"}), qPrintable(sim.Error()));
    const QString connection = sim.TcpEndpoint();
    const QByteArray image = TestImage(5000);
    QList<int> results;
    // The link is created and used entirely inside the worker thread. results is read only after
    // join, so the two threads never touch it at the same time.
    std::thread worker([&] {
        ScaleLink link;
        results << link.Connect(connection) << link.SendFile(7, image)
                << link.SendParameters(ModeCommand(4)) << link.Disconnect();
    });
    worker.join();
    QCOMPARE(results, QList<int>({0, 0, 0, 0}));
    QCOMPARE(sim.StoredFile(7), image);
    QVERIFY(sim.Stop());
}

void TcpLinkTest::rangeErrorSendsNothing()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0"}), qPrintable(sim.Error()));
    ScaleLink link;
    QCOMPARE(link.ConnectToTCP(sim.TcpEndpoint()), 0);
    // Each out-of-range frame argument must throw before anything is written; the frame count
    // below confirms that nothing was sent.
    QVERIFY_THROWS_EXCEPTION(LinkRangeError, link.Port().SendFrameTcp(0x100, 0));
    QVERIFY_THROWS_EXCEPTION(LinkRangeError, link.Port().SendFrameTcp(0x90, 16385));
    // An out-of-range block marker returns -7 instead of throwing.
    QCOMPARE(link.SendFileTcp(32, 0x182, TestImage(10)), -7);
    QVERIFY_THROWS_EXCEPTION(LinkRangeError, link.SendParametersToLan(QByteArray(65536, 'x')));
    // The link still works and the scale saw only the mode and this query.
    qint64 number = 0;
    QCOMPARE(link.ReadScaleNumberTcp(2000, number), 0);
    // No --number was given, so the simulator reports 1.
    QCOMPARE(number, 1);
    const QList<QByteArray> frames = sim.ReceivedFrames();
    // Only the mode command and this query reached the simulator.
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames[1], QByteArray::fromHex("F855CE0100909000"));
    QVERIFY(sim.Stop());
}

void TcpLinkTest::connectLogLines()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0"}), qPrintable(sim.Error()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    Log::Start(path, true);
    ScaleLink link;
    QCOMPARE(link.ConnectToTCP(sim.TcpEndpoint()), 0);
    QCOMPARE(link.SendParametersToLan(QByteArray::fromHex("AC0001")), 5); // refused for its length
    // Logging is switched off before the file is read, so the calls made during the check add no
    // lines.
    Log::SetEnabled(false);
    // The command is logged as its raw bytes turned into characters. Each byte also gets its own
    // MakeCommand line with its decimal value, where 0xAC is 172.
    QStringList expected{
        "-- ConnectToTCP",
        "-- ConnectToTCP: Try to Connect to " + sim.TcpEndpoint(),
        "-- Exit from ConnectToTCP",
        QString("   SendParametersToLan: Making command, cmd=") + QChar(0xAC) + QChar(0) + QChar(1),
        "MakeCommand: LocalBuf[5+i]=172, i=0, len=3",
        "MakeCommand: LocalBuf[5+i]=0, i=1, len=3",
        "MakeCommand: LocalBuf[5+i]=1, i=2, len=3",
        "   SendParametersToLan: Command completed",
    };
    QCOMPARE(LogLines(path), expected);
    QVERIFY(sim.Stop());
}

void TcpLinkTest::failedConnectLogLines()
{
    ClosedPort closed;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    Log::Start(path, true);
    ScaleLink link;
    QCOMPARE(link.ConnectToTCP(closed.Connection()), -1);
    Log::SetEnabled(false);
    // A failed connect logs the error line and no exit line.
    QCOMPARE(
        LogLines(path),
        QStringList({"-- ConnectToTCP", "-- ConnectToTCP: Try to Connect to " + closed.Connection(),
                     "-- ConnectToTCP: Connection Error (k=1)"}));
}

void TcpLinkTest::checkLogLines()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--tcp", "127.0.0.1:0", "--number", "42"}), qPrintable(sim.Error()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    Log::Start(path, true);
    LinkOptions options;
    // A 1000 ms read timeout gives the check enough time for the simulator's answer.
    options.tcpReadTimeoutMs = 1000;
    ScaleLink link(options);
    qint64 number = 0;
    QCOMPARE(link.CheckTcpOnline(sim.TcpEndpoint(), number), 0);
    QCOMPARE(number, 42);
    Log::SetEnabled(false);
    QCOMPARE(LogLines(path),
             QStringList({"-- CheckTcpOnline",
                          "-- CheckTcpOnline: Try to Connect to " + sim.TcpEndpoint(),
                          "-- Check Result=0", "-- Exit from CheckTcpOnline"}));
    // No mode command: the scale saw the number query only.
    QCOMPARE(sim.ReceivedFrames(), QList<QByteArray>({QByteArray::fromHex("F855CE0100909000")}));
    QVERIFY(sim.Stop());
}

QTEST_GUILESS_MAIN(TcpLinkTest)
#include "TcpLinkTest.moc"
