// The link over a serial port: the simulator's pseudo-terminal stands in for
// the scale's line, reached as "COM7" through the [SerialPorts] map.
#include "LinkTestSupport.h"
#include "SimProcess.h"

#include "link/Frame.h"
#include "link/LinkResult.h"
#include "link/ScaleLink.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Every test reaches the simulator under this name, and OptionsFor maps it to the simulator's
// pseudo-terminal.
const QString kCom = QStringLiteral("COM7");

// Builds options with a single [SerialPorts] entry, so COM7 opens the simulator's device.
LinkOptions OptionsFor(const SimProcess &sim)
{
    LinkOptions options;
    options.serialPorts.insert(kCom, sim.SerialDevice());
    return options;
}

// Opens the port without the mode handshake, as the presence check does.
bool OpenPort(ScaleLink &link)
{
    // PortNo 7 matches kCom, so the options entry names the device to open. The queue sizes and
    // baud rate are ScaleLink's own.
    link.Port().Serial().PortNo = 7;
    return link.Port().Serial().OpenComm(ScaleLink::LinkQueueSize, ScaleLink::LinkQueueSize,
                                         ScaleLink::SerialBaud);
}

// Counts the file frames sent for one block. Byte 5 is the first body byte, 0x82, and byte 9 is
// the low byte of the block number, after the command byte, file type and two count bytes. Frames
// of ten bytes or fewer are skipped so byte 9 stays in range.
int FramesOfBlock(const QList<QByteArray> &frames, int block)
{
    int count = 0;
    for (const QByteArray &frame : frames)
        if (frame.size() > 9 && uint8_t(frame[5]) == 0x82 && uint8_t(frame[9]) == block)
            ++count;
    return count;
}

// Chooses which ScaleLink call a data row drives, so one test body can cover several exchanges.
enum class Step {
    Connect,    // ConnectToCom
    Parameters, // ConnectToCom, then SendParametersToCom
    File,       // open the port only, then SendFileCom (type 1, 3000 bytes)
    Number,     // CheckComOnline
};

} // namespace

// Registers Step with Qt's meta-type system so it can be a QTest column and be read with QFETCH.
Q_DECLARE_METATYPE(Step)

class SerialLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void resultCodes_data();
    void resultCodes();
    void blockRetries_data();
    void blockRetries();
    void portOpensAgainAfterClose();
    void connectLogLines();
    void failedOpenLogLines();
    void parameterLogLines();
    void completeReplyReturnsAtOnce();
    void silentScaleEndsAfterLimit();
    void silentScaleFailsMode();
    void replyShorterThanItsLength_data();
    void replyShorterThanItsLength();
    void floodingPeer_data();
    void floodingPeer();
};

// Each row starts the simulator with fault flags and gives the code the call must return. A
// refused or unmarked mode reply gives -7, a refused parameter command 5, a 9-byte parameter reply
// 2, the two file refusals -3 and -4, and a short or unmarked number reply -1.
void SerialLinkTest::resultCodes_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("expected");
    const QStringList none;
    QTest::newRow("mode accepted") << none << Step::Connect << 0;
    QTest::newRow("mode refused") << QStringList{"--refuse-command", "0x91"} << Step::Connect << -7;
    QTest::newRow("mode reply without marker")
        << QStringList{"--bad-marker", "1"} << Step::Connect << -7;
    QTest::newRow("parameters accepted") << none << Step::Parameters << 0;
    QTest::newRow("parameters refused")
        << QStringList{"--refuse-command", "0xA8"} << Step::Parameters << 5;
    QTest::newRow("parameter reply of 9 bytes")
        << QStringList{"--param-reply-length", "9"} << Step::Parameters << 2;
    QTest::newRow("file accepted") << none << Step::File << 0;
    QTest::newRow("file refused 0x43")
        << QStringList{"--refuse-file", "1:0x43"} << Step::File << -3;
    QTest::newRow("file refused 0x44")
        << QStringList{"--refuse-file", "1:0x44"} << Step::File << -4;
    QTest::newRow("number") << none << Step::Number << 0;
    QTest::newRow("number reply of 9 bytes")
        << QStringList{"--truncate-reply", "9"} << Step::Number << -1;
    QTest::newRow("number reply without marker")
        << QStringList{"--bad-marker", "all"} << Step::Number << -1;
}

// Every row starts a fresh simulator on a pseudo-terminal with scale number 123456789 plus that
// row's faults.
void SerialLinkTest::resultCodes()
{
    QFETCH(QStringList, faults);
    QFETCH(Step, step);
    QFETCH(int, expected);
    SimProcess sim;
    QVERIFY2(sim.Start(QStringList{"--serial", "pty", "--number", "123456789"} + faults),
             qPrintable(sim.Error()));
    ScaleLink link(OptionsFor(sim));
    qint64 number = -1;
    // 999 is not a real result, so a step that never assigns it fails the final compare.
    int result = 999;
    switch (step) {
    case Step::Connect:
        result = link.ConnectToCom(kCom);
        QVERIFY(link.Port().Serial().IsOpen()); // stays open, also after a refused mode
        QCOMPARE(link.DisconnectCom(), 0);
        QVERIFY(!link.Port().Serial().IsOpen());
        break;
    case Step::Parameters:
        QCOMPARE(link.ConnectToCom(kCom), 0);
        result = link.SendParametersToCom(ModeCommand(2));
        break;
    case Step::File:
        QVERIFY(OpenPort(link));
        // 3000 bytes make three blocks, and on success the simulator must hold exactly the image.
        result = link.SendFileCom(1, 0x82, TestImage(3000));
        if (result == 0)
            QCOMPARE(sim.StoredFile(1), TestImage(3000));
        else
            QCOMPARE(sim.ReceivedFrames().size(), 1); // refused at once, no retry
        break;
    case Step::Number:
        // CheckComOnline opens and closes the port itself, and it leaves number at 0 when it
        // fails.
        result = link.CheckComOnline(kCom, number);
        QCOMPARE(number, result == 0 ? 123456789 : 0);
        QVERIFY(!link.Port().Serial().IsOpen());
        break;
    }
    QCOMPARE(result, expected);
    QVERIFY(sim.Stop());
}

// Block 1 is sent at most four times. Two or three bad replies are followed by a retry that
// succeeds. Four bad markers give -5, and four replies announcing more than arrives give -2. Block
// 2 is sent once, and only if block 1 was accepted.
void SerialLinkTest::blockRetries_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("sendsOfBlock1");
    QTest::newRow("wrong marker twice, then accepted")
        << QStringList{"--bad-marker", "2"} << 0 << 3;
    QTest::newRow("wrong marker three times, then accepted")
        << QStringList{"--bad-marker", "3"} << 0 << 4;
    QTest::newRow("wrong marker always") << QStringList{"--bad-marker", "all"} << -5 << 4;
    QTest::newRow("length announcing more twice, then accepted")
        << QStringList{"--announce-more", "2"} << 0 << 3;
    QTest::newRow("length announcing more always")
        << QStringList{"--announce-more", "all"} << -2 << 4;
}

void SerialLinkTest::blockRetries()
{
    QFETCH(QStringList, faults);
    QFETCH(int, expected);
    QFETCH(int, sendsOfBlock1);
    SimProcess sim;
    QVERIFY2(sim.Start(QStringList{"--serial", "pty"} + faults), qPrintable(sim.Error()));
    ScaleLink link(OptionsFor(sim));
    QVERIFY(OpenPort(link));
    // 1500 bytes make two blocks of 1024 and 476 bytes.
    QCOMPARE(link.SendFileCom(2, 0x82, TestImage(1500)), expected);
    // No handshake comes before the upload, so the received frames begin with the sends of block
    // 1, which the loop below compares with the first.
    const QList<QByteArray> frames = sim.ReceivedFrames();
    QCOMPARE(FramesOfBlock(frames, 1), sendsOfBlock1);
    QCOMPARE(FramesOfBlock(frames, 2), expected == 0 ? 1 : 0);
    // Every send of block 1 is the same frame.
    for (int i = 1; i < sendsOfBlock1; ++i)
        QCOMPARE(frames[i], frames[0]);
    if (expected == 0)
        QCOMPARE(sim.StoredFile(2), TestImage(1500));
    QVERIFY(sim.Stop());
}

void SerialLinkTest::portOpensAgainAfterClose()
{
    // A presence check after an upload, and a second program holding the port.
    SimProcess sim;
    QVERIFY2(sim.Start({"--serial", "pty", "--number", "5"}), qPrintable(sim.Error()));
    ScaleLink link(OptionsFor(sim));
    QCOMPARE(link.ConnectToCom(kCom), 0);
    // A second ScaleLink on the same device cannot open it while link holds it, so its check fails
    // with -1.
    ScaleLink other(OptionsFor(sim));
    qint64 number = -1;
    QCOMPARE(other.CheckComOnline(kCom, number), -1); // in use
    QCOMPARE(link.DisconnectCom(), 0);
    // Two rounds show that each check closes the port again and leaves it free for the next open.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(other.CheckComOnline(kCom, number), 0);
        QCOMPARE(number, 5);
    }
    QVERIFY(sim.Stop());
}

// Checks the log after a good connect and the one frame it sends, the mode command 91 04 with
// checksum 0x9104.
void SerialLinkTest::connectLogLines()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--serial", "pty"}), qPrintable(sim.Error()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    Log::Start(path, true);
    ScaleLink link(OptionsFor(sim));
    QCOMPARE(link.ConnectToCom(kCom), 0);
    Log::SetEnabled(false);
    QCOMPARE(LogLines(path),
             QStringList({"-- ConnectToCom", "-- PortNo: 7", "-- Converted PortNo: 7",
                          "-- Port Opened", "-- Setting Mode", "-- Exit from ConnectToCom"}));
    // ConnectToCom writes only the mode frame.
    QCOMPARE(sim.ReceivedFrames(), QList<QByteArray>({QByteArray::fromHex("F855CE020091040491")}));
    QVERIFY(sim.Stop());
}

// With no options and COMX, the port number converts to 0 and opening fails. "Port Opened" is
// still logged before the error line, and both calls return -1.
void SerialLinkTest::failedOpenLogLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    Log::Start(path, true);
    ScaleLink link;
    QCOMPARE(link.ConnectToCom(QStringLiteral("COMX")), -1);
    qint64 number = -1;
    QCOMPARE(link.CheckComOnline(QStringLiteral("COMX"), number), -1);
    // The failed presence check resets number from -1 to 0.
    QCOMPARE(number, 0);
    Log::SetEnabled(false);
    QCOMPARE(
        LogLines(path),
        QStringList({"-- ConnectToCom", "-- PortNo: X", "-- Converted PortNo: 0", "-- Port Opened",
                     "-- ConnectToCom: Connection Error (OpenComm False)", "-- CheckComOnline",
                     "-- PortNo: X", "-- Converted PortNo: 0", "-- Port Opened",
                     "-- CheckComOnline: Connection Error (OpenComm False)"}));
}

// pumpMessages is called once for each received byte: 8 for the mode reply and 8 for the parameter
// reply. Logging starts only after the connect, so only the parameter exchange appears in the log.
void SerialLinkTest::parameterLogLines()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--serial", "pty"}), qPrintable(sim.Error()));
    LinkOptions options = OptionsFor(sim);
    int pumped = 0;
    options.pumpMessages = [&pumped] { ++pumped; };
    ScaleLink link(options);
    QCOMPARE(link.ConnectToCom(kCom), 0);
    QCOMPARE(pumped, 8); // once per byte of the mode reply
    pumped = 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    Log::Start(path, true);
    // An 11-byte body starting with AC, so the frame length reads 0b 00.
    const QByteArray locks = QByteArray::fromHex("AC0100000000000000000A");
    QCOMPARE(link.SendParametersToCom(locks), 0);
    Log::SetEnabled(false);
    QStringList expected{QStringLiteral("   SendParametersToCom: Making command, cmd=")
                         + QString::fromLatin1(locks)};
    for (int i = 0; i < locks.size(); ++i)
        expected << QStringLiteral("MakeCommand: LocalBuf[5+i]=%1, i=%2, len=11")
                        .arg(uint8_t(locks[i]))
                        .arg(i);
    QString packet;
    // Matches the log's packet format: each byte as two lower-case hex digits and a space, with a
    // trailing space.
    for (const char byte : Frame::Make(locks))
        packet += QString::asprintf("%.2x ", uint8_t(byte));
    QVERIFY(packet.startsWith(QStringLiteral("f8 55 ce 0b 00 ac 01 00 ")));
    expected << QStringLiteral("   SendParametersToCom: Command completed")
             << QStringLiteral("   SendParametersToCom: Packet=") + packet;
    // The expected reply F8 55 CE 01 00 06 06 00 has the single body byte 06 and checksum 0x0006.
    // It is logged byte by byte with k counting from 1.
    const QByteArray reply = QByteArray::fromHex("F855CE0100060600");
    for (int k = 1; k <= 8; ++k)
        expected << QStringLiteral("ReadByte: b=%1, i=1, k=%2").arg(uint8_t(reply[k - 1])).arg(k);
    expected << QStringLiteral("   SendParametersToCom: bytes received=8");
    QCOMPARE(LogLines(path), expected);
    QCOMPARE(pumped, 8);
    // The simulator recorded exactly this command body, as lower-case hex.
    QCOMPARE(sim.Commands(), QStringList{QString::fromLatin1(locks.toHex())});
    QVERIFY(sim.Stop());
}

void SerialLinkTest::completeReplyReturnsAtOnce()
{
    // The chunk reader asks for no more than the frame still needs, so it does
    // not sit out the 300 ms gap after the last byte of a reply.
    SimProcess sim;
    QVERIFY2(sim.Start({"--serial", "pty", "--number", "77"}), qPrintable(sim.Error()));
    ScaleLink link(OptionsFor(sim));
    QVERIFY(OpenPort(link));
    QElapsedTimer timer;
    timer.start();
    qint64 number = 0;
    // 4000 ms is only the upper limit; a complete reply must end the read long before it.
    QCOMPARE(link.ReadScaleNumberCom(4000, number), 0);
    QCOMPARE(number, 77);
    QVERIFY2(timer.elapsed() < SerialTransport::ByteGapMs,
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(sim.Stop());
}

void SerialLinkTest::silentScaleEndsAfterLimit()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--serial", "pty", "--silent"}), qPrintable(sim.Error()));
    ScaleLink link(OptionsFor(sim));
    QVERIFY(OpenPort(link));
    // Two limits show that the wait follows the argument and is not a fixed time.
    for (const int limit : {500, 1200}) {
        QElapsedTimer timer;
        timer.start();
        qint64 number = -1;
        QCOMPARE(link.ReadScaleNumberCom(limit, number), -1);
        QCOMPARE(number, 0);
        // Its limit, plus at most one read call.
        QVERIFY2(timer.elapsed() >= limit, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(timer.elapsed() <= limit + SerialTransport::ReadCallMs + 250,
                 qPrintable(QString::number(timer.elapsed())));
    }
    QVERIFY(sim.Stop());
}

void SerialLinkTest::silentScaleFailsMode()
{
    SimProcess sim;
    QVERIFY2(sim.Start({"--serial", "pty", "--silent"}), qPrintable(sim.Error()));
    ScaleLink link(OptionsFor(sim));
    QElapsedTimer timer;
    timer.start();
    // With a silent peer, the connect waits for the mode reply until the reply limit runs out,
    // then returns -7.
    QCOMPARE(link.ConnectToCom(kCom), -7);
    // The byte-wise reader gives up a little over 6000 ms after the write.
    QVERIFY2(timer.elapsed() > LinkPort::ReplyLimitMs,
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(timer.elapsed() <= LinkPort::ReplyLimitMs + SerialTransport::ReadCallMs + 250,
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(sim.Stop());
}

void SerialLinkTest::replyShorterThanItsLength_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("limitMs");
    // Every reply carries FF FF in its length field and only its own bytes
    // follow: the parameter reply is F8 55 CE FF FF 06 06 00. The reader waits
    // for the rest until its limit, then the reply counts as missing.
    QTest::newRow("mode handshake") << Step::Connect << -7 << LinkPort::ReplyLimitMs;
    QTest::newRow("parameter command") << Step::Parameters << 2 << LinkPort::ReplyLimitMs;
    // The presence check runs under its own CheckComLimitMs instead of the reply limit.
    QTest::newRow("presence check") << Step::Number << -1 << ScaleLink::CheckComLimitMs;
}

void SerialLinkTest::replyShorterThanItsLength()
{
    QFETCH(Step, step);
    QFETCH(int, expected);
    QFETCH(int, limitMs);
    SimProcess sim;
    QVERIFY2(sim.Start({"--serial", "pty", "--number", "77", "--announce-more", "all"}),
             qPrintable(sim.Error()));
    ScaleLink link(OptionsFor(sim));
    QElapsedTimer timer;
    timer.start();
    qint64 number = -1;
    int result = 999;
    switch (step) {
    case Step::Connect:
        result = link.ConnectToCom(kCom);
        break;
    case Step::Parameters:
        QVERIFY(OpenPort(link));
        result = link.SendParametersToCom(ModeCommand(2));
        // The reader kept the eight bytes that arrived plus the spare zero byte, even though FF FF
        // announced far more.
        QCOMPARE(link.Port().LocalBuf(), QByteArray::fromHex("F855CEFFFF06060000"));
        break;
    case Step::Number:
        result = link.CheckComOnline(kCom, number);
        QCOMPARE(number, 0);
        break;
    // The File step is not a row of this table.
    default:
        QFAIL("no such step here");
    }
    QCOMPARE(result, expected);
    // Each call must give up within its own limit plus one read call and 250 ms of slack.
    QVERIFY2(timer.elapsed() <= limitMs + SerialTransport::ReadCallMs + 250,
             qPrintable(QString::number(timer.elapsed())));
    link.DisconnectCom();
    QVERIFY(sim.Stop());
}

// Under the flood, every call must end within a second after the reply limit and must not keep
// more than one largest frame.
void SerialLinkTest::floodingPeer_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("expected");
    // F8 55 CE FF FF over and over: every reply announces the largest frame.
    QTest::newRow("mode handshake") << Step::Connect << -7;
    QTest::newRow("parameter command") << Step::Parameters << 2;
    QTest::newRow("file block") << Step::File << 0;
    QTest::newRow("number query") << Step::Number << 0;
}

void SerialLinkTest::floodingPeer()
{
    QFETCH(Step, step);
    QFETCH(int, expected);
    SimProcess sim;
    // The parameter row lets one normal reply through first, so the mode handshake succeeds before
    // the flood starts.
    const int floodAfter = step == Step::Parameters ? 1 : 0;
    QVERIFY2(sim.Start({"--serial", "pty", "--flood-after", QString::number(floodAfter)}),
             qPrintable(sim.Error()));
    ScaleLink link(OptionsFor(sim));
    QElapsedTimer timer;
    timer.start();
    qint64 number = -1;
    int result = 999;
    qsizetype replySize = 0;
    switch (step) {
    case Step::Connect:
        result = link.ConnectToCom(kCom);
        replySize = link.Port().LocalBuf().size() - 1; // the spare byte
        break;
    case Step::Parameters:
        QCOMPARE(link.ConnectToCom(kCom), 0);
        result = link.SendParametersToCom(ModeCommand(2));
        replySize = link.Port().LocalBuf().size() - 1;
        break;
    case Step::File:
        QVERIFY(OpenPort(link));
        result = link.SendFileCom(1, 0x82, TestImage(1000));
        break;
    case Step::Number:
        QVERIFY(OpenPort(link));
        // Counting from 0, flood bytes 6 to 9 are 55 CE FF FF, which read low byte first give
        // 0xFFFFCE55.
        result = link.ReadScaleNumberCom(4000, number);
        QCOMPARE(number, 0xFFFFCE55); // bytes 6 to 9 of the flood
        break;
    }
    QCOMPARE(result, expected);
    QVERIFY2(timer.elapsed() < LinkPort::ReplyLimitMs + 1000,
             qPrintable(QString::number(timer.elapsed())));
    // 65535 + 7 = 65542 bytes is the largest frame an FF FF length can announce, so the reader
    // must stop there.
    QVERIFY(replySize <= 65535 + 7);
    link.DisconnectCom();
    QVERIFY(sim.Stop());
}

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "SerialLinkTest.moc"
