#pragma once

#include "link/LinkOptions.h"
#include "link/SerialTransport.h"
#include "link/TcpTransport.h"

#include <QByteArray>

#include <array>

// The frame buffers and the two transports of one link. One LinkPort serves
// one scale at a time; it may live on any thread but is used by one at a time.
class LinkPort
{
public:
    static constexpr int CommandBodySize = 16385;
    static constexpr int ReplyLimitMs = 6000;

    explicit LinkPort(const LinkOptions &options = LinkOptions());

    // Data bytes of the next command go to indices 1..n; index 0 is the code.
    char *CommandBody() { return m_commandBody.data(); }
    // The frame last built, or the reply last read.
    QByteArray &LocalBuf() { return m_localBuf; }
    TcpTransport &Tcp() { return m_tcp; }
    SerialTransport &Serial() { return m_serial; }

    // Frame builders. Throw LinkRangeError (nothing sent) for a code above
    // 255 or more than 16,384 data bytes. SendFrameTcp throws LinkIoError
    // when the write fails.
    void SendFrameTcp(int command, int n);
    int SendFrameCom(int command, int n);
    // The frame of SendFrameTcp built into out instead of LocalBuf, nothing
    // sent (LinkRangeError as there); WriteFrameTcp sends such a frame.
    void BuildFrame(int command, int n, QByteArray &out);
    void WriteFrameTcp(const QByteArray &frame);
    // Frames the byte string (first byte = command code) into LocalBuf, one
    // log line per body byte; sends nothing.
    void MakeCommand(const QByteArray &text);

    // TCP.
    int DisconnectTcp();
    // 0 with the reply in LocalBuf (exactly what one read delivered), 1 when
    // not connected (also when the first read finds the peer's close), 2 when
    // nothing came within 6000 ms or a later read failed.
    int ReadReplyTcp();
    // Empties LocalBuf and reads until bytes arrive; stops when a read fails or,
    // after a read, more than limitMs have passed. True when LocalBuf has bytes.
    bool WaitReplyTcp(int limitMs);

    // Serial.
    int DisconnectCom();
    // Byte by byte; returns k, the bytes received (LocalBuf holds k + 1 bytes,
    // the last one spare and zero). logBytes writes the "ReadByte:" lines.
    int ReadFrameComBytes(bool logBytes);
    // Chunk by chunk under limitMs. Asks the port for no more than the frame
    // still needs, so a complete reply returns at once.
    QByteArray ReadFrameComChunks(int limitMs);

private:
    void BuildFromCommandBody(int command, int n);

    LinkOptions m_options;
    std::array<char, CommandBodySize> m_commandBody{};
    QByteArray m_localBuf;
    TcpTransport m_tcp;
    SerialTransport m_serial;
};
