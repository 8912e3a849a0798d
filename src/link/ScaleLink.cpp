/*
 * Carries out the scale's commands on top of one LinkPort, over TCP or a serial port, and turns
 * each outcome into a LinkResult code. Connect picks the transport from the connection string,
 * opens it and runs the exchange-mode handshake. After that, m_serial routes Disconnect,
 * SendParameters and SendFile, so these rely on an earlier Connect. CheckOnline picks its
 * transport from its own string, opens and closes its own link, and leaves m_serial alone. Each
 * reply is judged by its length, by a header that promises more than came, and by the reply code
 * at byte 5, the first body byte.
 */
#include "link/ScaleLink.h"

#include "app/Log.h"
#include "link/ConnectionString.h"
#include "link/FileBlocks.h"
#include "link/Frame.h"
#include "link/LinkIoError.h"
#include "link/LinkRangeError.h"
#include "link/LinkResult.h"
#include "link/ScaleCodes.h"

#include <utility>

namespace {

// No bounds check: each caller first makes sure the reply holds the index.
uint8_t ByteAt(const QByteArray &bytes, int index)
{
    return static_cast<uint8_t>(bytes[index]);
}

} // namespace

ScaleLink::ScaleLink(const LinkOptions &options) : m_options(options), m_port(options) {}

qint64 ScaleLink::NumberAt(const QByteArray &reply)
{
    // Four bytes at offsets 6..9, least significant first: bytes 01 02 00 00 give 1 + 2 * 256 =
    // 513.
    return static_cast<qint64>(ByteAt(reply, 6)) + 256LL * ByteAt(reply, 7)
           + 65536LL * ByteAt(reply, 8) + 16777216LL * ByteAt(reply, 9);
}

int ScaleLink::ConnectToTCP(const QString &connection)
{
    WriteLog(QStringLiteral("-- ConnectToTCP"));
    QString host;
    int port = 0;
    ConnectionString::SplitConnection(connection, host, port);
    WriteLog(QStringLiteral("-- ConnectToTCP: Try to Connect to %1:%2").arg(host).arg(port));
    m_serial = false;
    // Passes the fixed 4000 and 6000 ms limits rather than the LinkOptions values that
    // CheckTcpOnline uses.
    if (!m_port.Tcp().Open(host, port, ConnectTimeoutMs, ReadTimeoutMs)) {
        WriteLog(QStringLiteral("-- ConnectToTCP: Connection Error (k=1)"));
        return LinkResult::NoConnection;
    }
    const int result = SetModeTcp();
    WriteLog(QStringLiteral("-- Exit from ConnectToTCP"));
    return result;
}

bool ScaleLink::OpenCommFor(const QString &connection, const QString &routine)
{
    WriteLog(QStringLiteral("-- PortNo: ") + ConnectionString::PortText(connection));
    m_port.Serial().PortNo = ConnectionString::PortNumber(connection);
    WriteLog(QStringLiteral("-- Converted PortNo: %1").arg(m_port.Serial().PortNo));
    const bool opened = m_port.Serial().OpenComm(LinkQueueSize, LinkQueueSize, SerialBaud);
    WriteLog(QStringLiteral("-- Port Opened"));
    if (!opened) {
        WriteLog(QStringLiteral("-- %1: Connection Error (OpenComm False)").arg(routine));
        // Closing on failure releases a descriptor that OpenComm may have opened before it failed.
        m_port.Serial().CloseComm();
    }
    return opened;
}

int ScaleLink::ConnectToCom(const QString &connection)
{
    WriteLog(QStringLiteral("-- ConnectToCom"));
    m_serial = true;
    if (!OpenCommFor(connection, QStringLiteral("ConnectToCom")))
        return LinkResult::NoConnection;
    WriteLog(QStringLiteral("-- Setting Mode"));
    const int result = SetModeCom();
    WriteLog(QStringLiteral("-- Exit from ConnectToCom"));
    return result;
}

bool ScaleLink::RequestTcp(int command, int n, int limitMs)
{
    // At most two sends. The second happens only when the first wait came back empty. The result
    // is true even after a second empty wait, and the caller finds the empty LocalBuf through its
    // length check.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            m_port.SendFrameTcp(command, n);
        } catch (const LinkIoError &) {
            return false;
        }
        if (m_port.WaitReplyTcp(limitMs))
            break;
    }
    return true;
}

int ScaleLink::SetModeTcp()
{
    // The one data byte of the mode request, so the body sent is 91 04.
    m_port.CommandBody()[1] = static_cast<char>(ScaleCodes::ExchangeModeData);
    if (!RequestTcp(ScaleCodes::ExchangeMode, 1, ModeLimitMs))
        return LinkResult::ModeFailed;
    const QByteArray &reply = m_port.LocalBuf();
    // At least 6 bytes, so byte 5 exists; over TCP the start marker is not checked.
    if (reply.size() < 6 || Frame::IsCutShort(reply, reply.size())
        || ByteAt(reply, 5) != ScaleCodes::ReplyModeAccepted)
        return LinkResult::ModeFailed;
    return LinkResult::Ok;
}

int ScaleLink::SetModeCom()
{
    m_port.CommandBody()[1] = static_cast<char>(ScaleCodes::ExchangeModeData);
    m_port.SendFrameCom(ScaleCodes::ExchangeMode, 1);
    const int k = m_port.ReadFrameComBytes(false);
    const QByteArray &reply = m_port.LocalBuf();
    // k, not LocalBuf's size, is the reply length, because LocalBuf holds one spare zero byte
    // after it.
    if (k < 6 || !Frame::HasStartMarker(reply) || Frame::IsCutShort(reply, k)
        || ByteAt(reply, 5) != ScaleCodes::ReplyModeAccepted)
        return LinkResult::ModeFailed;
    return LinkResult::Ok;
}

int ScaleLink::ReadScaleNumberTcp(int limitMs, qint64 &number)
{
    number = 0;
    // n = 0: the request body is the code 0x90 alone.
    if (!RequestTcp(ScaleCodes::ScaleNumber, 0, limitMs))
        return LinkResult::NoConnection;
    const QByteArray &reply = m_port.LocalBuf();
    // Ten bytes cover the number at offsets 6..9.
    if (reply.size() < 10 || Frame::IsCutShort(reply, reply.size()))
        return LinkResult::NoConnection;
    number = NumberAt(reply);
    return LinkResult::Ok;
}

int ScaleLink::ReadScaleNumberCom(int limitMs, qint64 &number)
{
    number = 0;
    m_port.SendFrameCom(ScaleCodes::ScaleNumber, 0);
    const QByteArray reply = m_port.ReadFrameComChunks(limitMs);
    // A failure leaves number at the 0 set above.
    if (reply.size() <= 9 || !Frame::HasStartMarker(reply)
        || Frame::IsCutShort(reply, reply.size()))
        return LinkResult::NoConnection;
    number = NumberAt(reply);
    return LinkResult::Ok;
}

int ScaleLink::CheckTcpOnline(const QString &connection, qint64 &number)
{
    WriteLog(QStringLiteral("-- CheckTcpOnline"));
    number = 0;
    QString host;
    int port = 0;
    ConnectionString::SplitConnection(connection, host, port);
    WriteLog(QStringLiteral("-- CheckTcpOnline: Try to Connect to %1:%2").arg(host).arg(port));
    if (!m_port.Tcp().Open(host, port, m_options.tcpConnectTimeoutMs, m_options.tcpReadTimeoutMs)) {
        WriteLog(QStringLiteral("-- CheckTcpOnline: Connection Error (k=1)"));
        return LinkResult::NoConnection;
    }
    const int result = ReadScaleNumberTcp(m_options.tcpReadTimeoutMs, number);
    // Released whatever the result, so no link stays open after a check.
    m_port.Tcp().Release();
    WriteLog(QStringLiteral("-- Check Result=%1").arg(result));
    WriteLog(QStringLiteral("-- Exit from CheckTcpOnline"));
    return result;
}

int ScaleLink::CheckComOnline(const QString &connection, qint64 &number)
{
    WriteLog(QStringLiteral("-- CheckComOnline"));
    number = 0;
    if (!OpenCommFor(connection, QStringLiteral("CheckComOnline")))
        return LinkResult::NoConnection;
    WriteLog(QStringLiteral("-- Setting Mode"));
    // Only the scale-number request, with a 500 ms limit.
    const int result = ReadScaleNumberCom(CheckComLimitMs, number);
    m_port.Serial().CloseComm();
    WriteLog(QStringLiteral("-- Exit from CheckComOnline"));
    return result;
}

int ScaleLink::SendParametersToLan(const QByteArray &text)
{
    WriteLog(QStringLiteral("   SendParametersToLan: Making command, cmd=")
             + QString::fromLatin1(text));
    // Framed before the connection is looked at, so a text out of range throws LinkRangeError even
    // when the link is down.
    m_port.MakeCommand(text);
    WriteLog(QStringLiteral("   SendParametersToLan: Command completed"));
    if (!m_port.Tcp().IsConnected())
        return LinkResult::NotConnected;
    try {
        m_port.Tcp().Write(m_port.LocalBuf());
    } catch (const LinkIoError &) {
        return LinkResult::NotConnected;
    }
    // Passes 1 (not connected) and 2 (no reply) on unchanged.
    const int result = m_port.ReadReplyTcp();
    if (result != LinkResult::Ok)
        return result;
    const QByteArray &reply = m_port.LocalBuf();
    // A reply is exactly 8 bytes, 7 of framing and the one reply code, as in F8 55 CE 01 00 06
    // followed by two checksum bytes.
    if (reply.size() != 8 || Frame::IsCutShort(reply, reply.size()))
        return LinkResult::NoReply;
    // Only 0x15 counts as refused; any other code at byte 5 is taken as accepted.
    if (ByteAt(reply, 5) == ScaleCodes::ReplyRefused)
        return LinkResult::Refused;
    return LinkResult::Ok;
}

int ScaleLink::SendParametersToCom(const QByteArray &text)
{
    WriteLog(QStringLiteral("   SendParametersToCom: Making command, cmd=")
             + QString::fromLatin1(text));
    m_port.MakeCommand(text);
    WriteLog(QStringLiteral("   SendParametersToCom: Command completed"));
    const QByteArray frame = m_port.LocalBuf();
    QString packet;
    for (const char byte : frame)
        packet += QStringLiteral("%1 ").arg(static_cast<uint8_t>(byte), 2, 16, QLatin1Char('0'));
    WriteLog(QStringLiteral("   SendParametersToCom: Packet=") + packet);
    m_port.Serial().WriteComm(frame.constData(), static_cast<int>(frame.size()));
    const int k = m_port.ReadFrameComBytes(true);
    WriteLog(QStringLiteral("   SendParametersToCom: bytes received=%1").arg(k));
    // No start-marker check here, unlike the serial block and number replies.
    if (k != 8 || Frame::IsCutShort(m_port.LocalBuf(), k))
        return LinkResult::NoReply;
    if (ByteAt(m_port.LocalBuf(), 5) == ScaleCodes::ReplyRefused)
        return LinkResult::Refused;
    return LinkResult::Ok;
}

int ScaleLink::SendFileTcp(int type, int command, const QByteArray &image)
{
    if (!FileBlocks::IsImageType(type))
        return LinkResult::BadImageType;
    const qsizetype count = FileBlocks::BlockCount(image.size());
    if (count > FileBlocks::MaxBlockCount)
        return LinkResult::ModeFailed; // the block count would not fit its field
    // Each block's frame is built while the scale answers the one before:
    // the copy and checksum cost no time of the exchange. The bytes sent and
    // their order are those of building each one just before it is sent.
    QByteArray frame, next;
    // A block whose data count BuildFrame refuses yields false. The loop reports it as -7 when
    // that block's turn comes, after the block before it has been accepted.
    const auto build = [&](int block, QByteArray &into) {
        try {
            m_port.BuildFrame(
                command, FileBlocks::WriteBlock(m_port.CommandBody(), type, image, block), into);
            return true;
        } catch (const LinkRangeError &) {
            return false;
        }
    };
    // With no blocks, nothing is built or sent and the result is 0. For three blocks, block 1 is
    // built into frame here. Each pass sends frame, builds the following block into next while the
    // scale answers, and after acceptance swaps the two. Pass 2 thus sends block 2, and pass 3
    // sends block 3 with nothing left to build.
    bool built = count < 1 || build(1, frame);
    for (int block = 1; block <= count; ++block) {
        if (!built)
            return LinkResult::ModeFailed;
        try {
            m_port.WriteFrameTcp(frame);
        } catch (const LinkIoError &) {
            return LinkResult::ModeFailed;
        }
        if (block < count)
            built = build(block + 1, next);
        // A 1 or 2 from the read ends the transfer with that code.
        const int result = m_port.ReadReplyTcp();
        if (result != LinkResult::Ok)
            return result;
        const QByteArray &reply = m_port.LocalBuf();
        // Checked in this order: too short (-2), a header promising more (2), then codes 0x43 and
        // 0x44; any other code accepts the block.
        if (reply.size() < 6)
            return LinkResult::ShortBlockReply;
        if (Frame::IsCutShort(reply, reply.size()))
            return LinkResult::NoReply;
        if (ByteAt(reply, 5) == ScaleCodes::ReplyBlockRefused43)
            return LinkResult::BlockRefused43;
        if (ByteAt(reply, 5) == ScaleCodes::ReplyBlockRefused44)
            return LinkResult::BlockRefused44;
        BlockAccepted(block, count);
        std::swap(frame, next);
    }
    return LinkResult::Ok;
}

int ScaleLink::SendFileCom(int type, int command, const QByteArray &image)
{
    constexpr int MaxRetries = 3;
    if (!FileBlocks::IsImageType(type))
        return LinkResult::BadImageType;
    const qsizetype count = FileBlocks::BlockCount(image.size());
    if (count > FileBlocks::MaxBlockCount)
        return LinkResult::ModeFailed;
    for (int block = 1; block <= count; ++block) {
        // The block goes into CommandBody once; each retry frames the same bytes again, since
        // framing only rewrites index 0.
        const int n = FileBlocks::WriteBlock(m_port.CommandBody(), type, image, block);
        // retries runs from 0 to 3, so a block is sent at most four times. After that, a short or
        // cut-short reply is given up as -2 and a missing marker as -5.
        for (int retries = 0;; ++retries) {
            try {
                m_port.SendFrameCom(command, n);
            } catch (const LinkRangeError &) {
                return LinkResult::ModeFailed;
            }
            const QByteArray reply = m_port.ReadFrameComChunks(BlockLimitComMs);
            if (reply.size() < 6) {
                if (retries < MaxRetries)
                    continue;
                return LinkResult::ShortBlockReply;
            }
            if (!Frame::HasStartMarker(reply)) {
                if (retries < MaxRetries)
                    continue;
                return LinkResult::NoStartMarker;
            }
            if (Frame::IsCutShort(reply, reply.size())) {
                if (retries < MaxRetries)
                    continue; // the rest never came: as no reply
                return LinkResult::ShortBlockReply;
            }
            // Refusals are final and never retried.
            if (ByteAt(reply, 5) == ScaleCodes::ReplyBlockRefused43)
                return LinkResult::BlockRefused43;
            if (ByteAt(reply, 5) == ScaleCodes::ReplyBlockRefused44)
                return LinkResult::BlockRefused44;
            break;
        }
        // Reached only through the break, after a reply without a refusal code.
        BlockAccepted(block, count);
    }
    return LinkResult::Ok;
}

// count is narrowed to int for the observer.
void ScaleLink::BlockAccepted(int block, qsizetype count) const
{
    if (m_blockObserver)
        m_blockObserver(block, int(count));
}

int ScaleLink::Connect(const QString &connection)
{
    // m_serial is set here from the string, and again by ConnectToCom or ConnectToTCP; it then
    // decides Disconnect, SendParameters and SendFile.
    m_serial = ConnectionString::IsSerial(connection);
    return m_serial ? ConnectToCom(connection) : ConnectToTCP(connection);
}

int ScaleLink::Disconnect()
{
    return m_serial ? DisconnectCom() : DisconnectTcp();
}

int ScaleLink::SendParameters(const QByteArray &text)
{
    return m_serial ? SendParametersToCom(text) : SendParametersToLan(text);
}

int ScaleLink::SendFile(int type, const QByteArray &image)
{
    // Every file goes with command code 0x82.
    return m_serial ? SendFileCom(type, ScaleCodes::FileBlock, image)
                    : SendFileTcp(type, ScaleCodes::FileBlock, image);
}

int ScaleLink::CheckOnline(const QString &connection, qint64 &number)
{
    // Chooses by its own string and does not change m_serial.
    return ConnectionString::IsSerial(connection) ? CheckComOnline(connection, number)
                                                  : CheckTcpOnline(connection, number);
}
