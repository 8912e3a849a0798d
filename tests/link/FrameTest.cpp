// Frame layout, checksum and the pieces of the link that need no peer.
#include "link/Frame.h"
#include "app/Log.h"
#include "link/ConnectionString.h"
#include "link/Crc16.h"
#include "link/FileBlocks.h"
#include "link/LinkIoError.h"
#include "link/LinkPort.h"
#include "link/LinkRangeError.h"
#include "link/SerialPortMap.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reference CRC-16/XMODEM, written independently of the code under test.
uint16_t Xmodem(const QByteArray &data)
{
    // Starts the register at zero with no final XOR. Each byte goes into the high half and is
    // shifted out most significant bit first, with polynomial 0x1021 XORed in whenever the top bit
    // falls off.
    uint16_t crc = 0;
    for (const char ch : data) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// Turns spaced hex into raw bytes so table rows can be written as the bytes seen on the wire; for
// example "91 04" becomes the two bytes 0x91 0x04.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

// Runs frame building, the checksum, connection-string parsing, the COM-to-device map and file
// block headers through Qt Test. Each slot with a _data twin runs once for each row that twin
// adds, and reads the row through QFETCH.
class FrameTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void checksumIdentities_data();
    void checksumIdentities();
    void builderRanges();
    void makeCommandMatchesSendFrame();
    void makeCommandLogLines();
    void splitConnection_data();
    void splitConnection();
    void comPortNumbers_data();
    void comPortNumbers();
    void serialPortMap_data();
    void serialPortMap();
    void blockHeaders_data();
    void blockHeaders();
};

// Each row pairs a body with its checksum and its whole frame: F8 55 CE, the body length low byte
// first, the body, then the checksum low byte first. In the "mode" row the body 91 04 has checksum
// 0x9104, so the frame ends 04 91.
void FrameTest::workedExamples_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("crc");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("probe") << Hex("00") << 0x0000 << Hex("F8 55 CE 01 00 00 00 00");
    QTest::newRow("number query") << Hex("90") << 0x0090 << Hex("F8 55 CE 01 00 90 90 00");
    QTest::newRow("mode") << Hex("91 04") << 0x9104 << Hex("F8 55 CE 02 00 91 04 04 91");
    // The checksum 0x1EE4 goes into the frame as E4 1E, low byte first like the length 03 00.
    QTest::newRow("abc") << QByteArray("abc") << 0x1EE4 << Hex("F8 55 CE 03 00 61 62 63 E4 1E");
}

void FrameTest::workedExamples()
{
    QFETCH(QByteArray, body);
    QFETCH(int, crc);
    QFETCH(QByteArray, frame);
    // Both frames are compared as spaced hex so that a mismatch prints bytes that can be read.
    QCOMPARE(int(Crc16(body)), crc);
    QCOMPARE(Frame::Make(body).toHex(' '), frame.toHex(' '));
}

void FrameTest::checksumIdentities_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("one byte") << Hex("A8");
    QTest::newRow("two bytes") << Hex("91 04");
    QTest::newRow("three bytes") << QByteArray("abc");
    QTest::newRow("zeros inside") << Hex("00 00 7F 00 FF 00");
    QTest::newRow("xmodem check string") << QByteArray("123456789");
    // 1032 bytes is one command byte, seven header bytes and a full 1024-byte block, the body of
    // one file frame as blockHeaders lays it out.
    QByteArray block(1032, '\0');
    // A fixed seed gives the same random rows on every run, so a failing row can be repeated.
    QRandomGenerator random(20261212);
    for (char &ch : block)
        ch = static_cast<char>(random.bounded(256));
    QTest::newRow("random block") << block;
    // Around the eight-byte steps of the checksum loop, and a whole file frame.
    for (const int size : {7, 8, 9, 15, 16, 17, 23, 1031, 1033}) {
        QByteArray bytes(size, '\0');
        for (char &ch : bytes)
            ch = static_cast<char>(random.bounded(256));
        QTest::addRow("random %d bytes", size) << bytes;
    }
}

// Compares Crc16 with the separate Xmodem in three ways. Every row has at least one byte, which
// the one-byte branch needs because it reads body[0].
void FrameTest::checksumIdentities()
{
    QFETCH(QByteArray, body);
    // Crc16(body + 00 00) is XMODEM(body).
    QCOMPARE(Crc16(body + QByteArray(2, '\0')), Xmodem(body));
    // Crc16(body) is XMODEM of all but the last two bytes XOR those two, big-endian.
    if (body.size() >= 2) {
        const qsizetype n = body.size();
        // The last two bytes are read big-endian. For 91 04 the prefix is empty, Xmodem of it is
        // 0, so Crc16 must be 0x9104, as in workedExamples.
        const uint16_t tail = static_cast<uint16_t>((static_cast<uint8_t>(body[n - 2]) << 8)
                                                    | static_cast<uint8_t>(body[n - 1]));
        QCOMPARE(Crc16(body), static_cast<uint16_t>(Xmodem(body.left(n - 2)) ^ tail));
    } else {
        // With one byte, Crc16 is that byte itself: A8 gives 0x00A8, just as 90 gave 0x0090 in
        // workedExamples.
        QCOMPARE(int(Crc16(body)), int(static_cast<uint8_t>(body[0])));
    }
    // And it is not XMODEM itself.
    if (body.size() > 2)
        QVERIFY(Crc16(body) != Xmodem(body));
}

// A two-byte length field holds at most 65535, so that is the largest body accepted and one byte
// more is refused.
void FrameTest::builderRanges()
{
    QByteArray out = "untouched";
    const QByteArray longest(65535, 'x');
    Frame::Build(out, longest.constData(), longest.size());
    // 65535 body bytes plus three marker bytes, two length bytes and two checksum bytes.
    QCOMPARE(out.size(), 65535 + 7);
    QCOMPARE(out.mid(3, 2), Hex("FF FF"));
    // A refused build must leave its output as it was, so the buffer starts with text that is
    // checked again after the throw.
    QByteArray refused = "untouched";
    const QByteArray tooLong(65536, 'x');
    QVERIFY_THROWS_EXCEPTION(LinkRangeError,
                             Frame::Build(refused, tooLong.constData(), tooLong.size()));
    QCOMPARE(refused, QByteArray("untouched"));

    // Range errors come before the transport is touched: with no connection a
    // write would raise LinkIoError instead.
    LinkPort port;
    // 256 is one past the largest byte value for the first argument, 16385 is one past the largest
    // length SendFrameTcp accepts, and -1 is below the range of SendFrameCom.
    QVERIFY_THROWS_EXCEPTION(LinkRangeError, port.SendFrameTcp(256, 0));
    QVERIFY_THROWS_EXCEPTION(LinkRangeError, port.SendFrameTcp(0x90, 16385));
    QVERIFY_THROWS_EXCEPTION(LinkRangeError, port.SendFrameCom(-1, 0));
    QVERIFY_THROWS_EXCEPTION(LinkRangeError, port.MakeCommand(tooLong));
    // 16384 passes the range check, so the absent connection surfaces as LinkIoError.
    QVERIFY_THROWS_EXCEPTION(LinkIoError, port.SendFrameTcp(0x90, 16384));
    // MakeCommand stores the frame in LocalBuf even with no port: 65535 + 7 = 65542 bytes.
    port.MakeCommand(longest);
    QCOMPARE(port.LocalBuf().size(), 65542);
}

void FrameTest::makeCommandMatchesSendFrame()
{
    LinkPort port;
    // A body of just 0x90 has checksum 0x0090, so the frame ends 90 00.
    port.MakeCommand(Hex("90"));
    QCOMPARE(port.LocalBuf(), Hex("F8 55 CE 01 00 90 90 00"));
    // Zero bytes are data: the whole string is the body.
    port.MakeCommand(Hex("AC 00 01 00 00"));
    QCOMPARE(port.LocalBuf().size(), 5 + 7);
    QCOMPARE(port.LocalBuf().mid(5, 5), Hex("AC 00 01 00 00"));
    // SendFrameCom builds the same frame from CommandBody, even with no port open.
    port.CommandBody()[1] = 0x04;
    QCOMPARE(port.SendFrameCom(0x91, 1), 0);
    QCOMPARE(port.LocalBuf(), Hex("F8 55 CE 02 00 91 04 04 91"));
}

void FrameTest::makeCommandLogLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log.txt"));
    // Logging goes to a fresh file in a temporary directory. SetEnabled(false) ends it before the
    // file is read back.
    Log::Start(path, true);
    LinkPort port;
    // MakeCommand logs one line for each body byte, the zero byte included, with the value in
    // decimal, its index and the body length.
    port.MakeCommand(Hex("AC 00 FF"));
    Log::SetEnabled(false);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF, and SkipEmptyParts drops the empty piece after the last one.
    QStringList lines =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString &line : lines) {
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ")).match(line).hasMatch(),
            qPrintable(line));
        // Drops the nine-character "hh:mm:ss " stamp that the line above checked.
        line = line.mid(9);
    }
    QCOMPARE(lines, QStringList({QStringLiteral("MakeCommand: LocalBuf[5+i]=172, i=0, len=3"),
                                 QStringLiteral("MakeCommand: LocalBuf[5+i]=0, i=1, len=3"),
                                 QStringLiteral("MakeCommand: LocalBuf[5+i]=255, i=2, len=3")}));
}

// The rows show how the text is split. "a:b:7" keeps only b and 7. A port that is empty or not a
// number becomes 0 while the host is kept. Text with no colon gives an empty host and port 0.
void FrameTest::splitConnection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("address and port") << "192.168.1.20:5001"
                                      << "192.168.1.20" << 5001;
    QTest::newRow("no colon") << "192.168.1.20"
                              << "" << 0;
    QTest::newRow("two colons") << "a:b:7"
                                << "b" << 7;
    QTest::newRow("port not a number") << "10.0.0.1:x1"
                                       << "10.0.0.1" << 0;
    QTest::newRow("empty port") << "10.0.0.1:"
                                << "10.0.0.1" << 0;
}

void FrameTest::splitConnection()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    // Both outputs start with values that no row expects, so every row proves both are written,
    // even when parsing fails.
    QString gotHost = QStringLiteral("stale");
    int gotPort = -1;
    ConnectionString::SplitConnection(text, gotHost, gotPort);
    QCOMPARE(gotHost, host);
    QCOMPARE(gotPort, port);
}

// COMX has no digits and COM70000 is too large, and both give port number 0. The TCP row only has
// to be rejected as serial.
void FrameTest::comPortNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("portNo");
    QTest::newRow("COM7") << "COM7" << true << 7;
    QTest::newRow("COMX") << "COMX" << true << 0;
    QTest::newRow("COM12") << "COM12" << true << 12;
    QTest::newRow("too big") << "COM70000" << true << 0;
    QTest::newRow("tcp") << "127.0.0.1:5001" << false << 0;
}

void FrameTest::comPortNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, serial);
    QFETCH(int, portNo);
    QCOMPARE(ConnectionString::IsSerial(text), serial);
    // PortNumber is checked only for text that IsSerial accepts.
    if (serial)
        QCOMPARE(int(ConnectionString::PortNumber(text)), portNo);
}

// Default map: COM1 to COM8 are /dev/ttyS0 to ttyS7 (n - 1), COM9 to COM24 are /dev/ttyUSB0 to
// ttyUSB15 (n - 9), COM25 is /dev/ttyACM0, and COM0 and COM33 give an empty string.
void FrameTest::serialPortMap_data()
{
    QTest::addColumn<int>("portNo");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM0") << 0 << "";
    QTest::newRow("COM1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM8") << 8 << "/dev/ttyS7";
    QTest::newRow("COM9") << 9 << "/dev/ttyUSB0";
    QTest::newRow("COM24") << 24 << "/dev/ttyUSB15";
    QTest::newRow("COM25") << 25 << "/dev/ttyACM0";
    QTest::newRow("COM33") << 33 << "";
    // The override wins over the default, which for COM3 would be /dev/ttyS2.
    QTest::newRow("COM3 overridden") << 3 << "/dev/pts/9";
    QTest::newRow("COM40 overridden") << 40 << "/dev/ttyUSB7";
}

void FrameTest::serialPortMap()
{
    QFETCH(int, portNo);
    QFETCH(QString, device);
    QMap<QString, QString> overrides;
    overrides.insert(QStringLiteral("COM3"), QStringLiteral("/dev/pts/9"));
    // This lower-case key still overrides COM40, so keys match whatever their case.
    overrides.insert(QStringLiteral("com40"), QStringLiteral("/dev/ttyUSB7"));
    // COM0 still maps to an empty string despite this entry, as its row expects.
    overrides.insert(QStringLiteral("COM0"), QStringLiteral("/dev/null"));
    QCOMPARE(SerialPortMap::DeviceFor(static_cast<uint16_t>(portNo), overrides), device);
}

// Files are cut into 1024-byte blocks and the last block carries the rest. For example, 3000 bytes
// give 3 blocks with 3000 - 2 * 1024 = 952 bytes in the last. 1664 blocks make the count 0x0680,
// so its high byte is nonzero.
void FrameTest::blockHeaders_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lastLength");
    QTest::newRow("empty") << 0 << 0 << 0;
    QTest::newRow("1 byte") << 1 << 1 << 1;
    QTest::newRow("1024") << 1024 << 1 << 1024;
    QTest::newRow("1025") << 1025 << 2 << 1;
    QTest::newRow("3000") << 3000 << 3 << 952;
    QTest::newRow("1664 blocks") << 1664 * 1024 << 1664 << 1024;
}

void FrameTest::blockHeaders()
{
    QFETCH(int, size);
    QFETCH(int, count);
    QFETCH(int, lastLength);
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>(i * 7 + i / 256);
    QCOMPARE(int(FileBlocks::BlockCount(size)), count);
    QByteArray joined;
    // body[0] is left to the caller. WriteBlock fills the seven header bytes from body[1] and the
    // data from body[8].
    std::array<char, 16385> body{};
    for (int block = 1; block <= count; ++block) {
        // Blocks are numbered from 1, and the return value counts the header and the data but not
        // body[0].
        const int n = FileBlocks::WriteBlock(body.data(), 32, image, block);
        const int carried = block < count ? 1024 : lastLength;
        QCOMPARE(n, carried + 7);
        const QByteArray header(body.data() + 1, 7);
        // The header holds file type 32, the block count, the block number and the data length,
        // each 16-bit value low byte first.
        const QByteArray expected =
            QByteArray(1, char(32)) + QByteArray(1, char(count & 0xFF))
            + QByteArray(1, char(count >> 8)) + QByteArray(1, char(block & 0xFF))
            + QByteArray(1, char(block >> 8)) + QByteArray(1, char(carried & 0xFF))
            + QByteArray(1, char(carried >> 8));
        QCOMPARE(header.toHex(' '), expected.toHex(' '));
        joined.append(body.data() + 8, carried);
    }
    // An empty image has no blocks, so the loop never runs and the empty join still matches.
    QCOMPARE(joined, image);
}

QTEST_GUILESS_MAIN(FrameTest)
#include "FrameTest.moc"
