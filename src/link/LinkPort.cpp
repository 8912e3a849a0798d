/*
 * Frames commands for one scale and reads its replies over TCP or a serial port, with one command
 * body and one buffer shared by all of them. Callers put data bytes at CommandBody indices 1..n. A
 * send routine then writes the code at index 0, frames n + 1 bytes into LocalBuf and writes it.
 * The TCP readers and the byte-wise serial reader overwrite LocalBuf with the reply, so the frame
 * sent is gone after the read. Every reader measures its limit on a steady clock from its own
 * start.
 */
#include "link/LinkPort.h"

#include "app/Log.h"
#include "link/Frame.h"
#include "link/LinkIoError.h"
#include "link/LinkRangeError.h"

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Compared at the clock's full resolution: whole milliseconds would let a
// limit of 200 ms run on to 200.99 ms and start one more read.
bool Exceeded(Clock::time_point start, int limitMs)
{
    // Strictly greater: a read that ends exactly at the limit still counts as in time.
    return Clock::now() - start > std::chrono::milliseconds(limitMs);
}

} // namespace

LinkPort::LinkPort(const LinkOptions &options) : m_options(options), m_serial(options.serialPorts)
{
}

void LinkPort::BuildFrame(int command, int n, QByteArray &out)
{
    if (command < 0 || command > 255)
        throw LinkRangeError("command code out of range: " + std::to_string(command));
    // n may be 16,384 at most, so the n + 1 body bytes always fit the 16,385-byte command body; n
    // = 0 frames the code alone.
    if (n < 0 || n >= CommandBodySize)
        throw LinkRangeError("command data out of range: " + std::to_string(n));
    m_commandBody[0] = static_cast<char>(command);
    Frame::Build(out, m_commandBody.data(), n + 1);
}

void LinkPort::BuildFromCommandBody(int command, int n)
{
    BuildFrame(command, n, m_localBuf);
}

void LinkPort::SendFrameTcp(int command, int n)
{
    BuildFromCommandBody(command, n);
    m_tcp.Write(m_localBuf);
}

void LinkPort::WriteFrameTcp(const QByteArray &frame)
{
    m_tcp.Write(frame);
}

int LinkPort::SendFrameCom(int command, int n)
{
    BuildFromCommandBody(command, n);
    return m_serial.WriteComm(m_localBuf.constData(), static_cast<int>(m_localBuf.size()));
}

void LinkPort::MakeCommand(const QByteArray &text)
{
    const auto length = text.size();
    // Checked before LocalBuf is cleared, so a refused text leaves the previous frame in place.
    if (length < 1 || length > Frame::MaxBodyLength)
        throw LinkRangeError("command length out of range: " + std::to_string(length));
    m_localBuf.clear();
    Frame::Build(m_localBuf, text.constData(), length);
    if (Log::IsEnabled()) {
        for (qsizetype i = 0; i < length; ++i)
            WriteLog(QStringLiteral("MakeCommand: LocalBuf[5+i]=%1, i=%2, len=%3")
                         .arg(static_cast<uint8_t>(text[i]))
                         .arg(i)
                         .arg(length));
    }
}

int LinkPort::DisconnectTcp()
{
    if (!m_tcp.HasClient())
        return -1;
    m_tcp.Release();
    return 0;
}

int LinkPort::ReadReplyTcp()
{
    const auto start = Clock::now();
    // No look at the socket before the read: a system call per exchange cost
    // a tenth of a block's round trip. A close the peer sent before or during
    // the first read is found by that read and answered as the look would
    // have: not connected.
    if (!m_tcp.HasClient() || m_tcp.PeerClosed())
        return 1;
    m_localBuf.clear();
    // Only a failure of the first read may still turn out to be the peer's close (1); a failure of
    // any later read gives 2.
    bool firstRead = true;
    while (m_localBuf.isEmpty()) {
        try {
            m_localBuf = m_tcp.ReadOnce();
        } catch (const LinkIoError &) {
            return firstRead && m_tcp.PeerClosed() ? 1 : 2;
        }
        firstRead = false;
        // Checked after every read, bytes or not, so a reply that arrives after 6000 ms still
        // gives 2.
        if (Exceeded(start, ReplyLimitMs))
            return 2;
    }
    return 0;
}

bool LinkPort::WaitReplyTcp(int limitMs)
{
    const auto start = Clock::now();
    m_localBuf.clear();
    while (m_localBuf.isEmpty()) {
        try {
            m_localBuf = m_tcp.ReadOnce();
        } catch (const LinkIoError &) {
            break;
        }
        // Unlike ReadReplyTcp, bytes that arrive past the limit are kept and count as a reply.
        if (Exceeded(start, limitMs))
            break;
    }
    return !m_localBuf.isEmpty();
}

int LinkPort::DisconnectCom()
{
    m_serial.CloseComm();
    return 0;
}

int LinkPort::ReadFrameComBytes(bool logBytes)
{
    const auto start = Clock::now();
    int k = 0;
    // Starts with the one spare zero byte; readOne writes at index k and grows the buffer, so a
    // zero always follows the k received bytes.
    m_localBuf = QByteArray(1, '\0');
    auto readOne = [&]() {
        char byte = 0;
        const int count = m_serial.ReadByte(&byte);
        if (count > 0)
            m_localBuf[k] = byte;
        k += count;
        m_localBuf.resize(k + 1);
        m_localBuf[k] = '\0';
        if (logBytes)
            WriteLog(QStringLiteral("ReadByte: b=%1, i=%2, k=%3")
                         .arg(static_cast<uint8_t>(count > 0 ? byte : 0))
                         .arg(count)
                         .arg(k));
        if (m_options.pumpMessages)
            m_options.pumpMessages();
    };
    do {
        readOne();
    } while (!Exceeded(start, ReplyLimitMs) && k < Frame::HeaderLength);
    if (k >= Frame::HeaderLength) {
        // With the header read, the whole frame is body length plus 7, for example 8 for a
        // one-byte reply body. This loop reads before it checks the limit, so it may make one read
        // past the limit.
        const int total = Frame::BodyLength(m_localBuf) + Frame::Overhead;
        while (k < total) {
            readOne();
            if (Exceeded(start, ReplyLimitMs))
                break;
        }
    }
    return k;
}

QByteArray LinkPort::ReadFrameComChunks(int limitMs)
{
    const auto start = Clock::now();
    QByteArray reply;
    while (reply.size() < Frame::HeaderLength) {
        const QByteArray chunk =
            m_serial.ReadComChunk(static_cast<int>(Frame::HeaderLength - reply.size()));
        // Checked after each read; a chunk that arrives past the limit is dropped, not appended.
        if (Exceeded(start, limitMs))
            return reply;
        reply += chunk;
    }
    const qsizetype total = Frame::BodyLength(reply) + Frame::Overhead;
    while (reply.size() < total) {
        const QByteArray chunk = m_serial.ReadComChunk(static_cast<int>(total - reply.size()));
        if (Exceeded(start, limitMs))
            break;
        reply += chunk;
    }
    return reply;
}
