/*
 * Plays the scale's side of the link for tests. Handle takes each complete frame, logs it to the
 * store, and builds a SimReply. Options can make that reply refused, silent, flooding, padded,
 * corrupted or truncated. Answer sends each command to its answer: the probe, exchange mode, the
 * scale number, file blocks or fixed-length parameter commands. Block joins the numbered blocks of
 * each image file in m_files until the last one arrives and the store saves the file. Deliver then
 * writes the reply, delayed or split as the options ask, through a caller-supplied write function.
 */
#include "ScaleSimulator.h"

#include "link/Crc16.h"
#include "link/FileBlocks.h"
#include "link/Frame.h"
#include "link/ScaleCodes.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int Word(const QByteArray &bytes, int at)
{
    // Little-endian: the bytes 0x34 then 0x12 give 0x1234.
    return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
}

QByteArray OneByte(uint8_t code)
{
    return QByteArray(1, static_cast<char>(code));
}

int ParameterLength(int code)
{
    // The required body length of each parameter command, including its code byte; 0 marks a code
    // that is not a parameter command.
    switch (code) {
    case ScaleCodes::OperatingMode:
        return 20;
    case ScaleCodes::QuickKeys8:
        return 121;
    case ScaleCodes::ButtonLocks:
        return 11;
    case ScaleCodes::TerminalOptions:
        return 21;
    case ScaleCodes::QuickKey64:
        return 17;
    default:
        return 0;
    }
}

} // namespace

ScaleSimulator::ScaleSimulator(const SimOptions &options)
    : m_options(options), m_store(options.storeDir)
{
}

void ScaleSimulator::Report(const QString &text) const
{
    if (m_options.verbose) {
        fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
        fflush(stdout);
    }
}

QByteArray ScaleSimulator::ProbeAnswer() const
{
    // The body length is the answer length less the frame overhead. The zero-filled bytes not set
    // below stay zero.
    QByteArray body(ScaleCodes::ProbeAnswerLength - Frame::Overhead, '\0');
    body[0] = static_cast<char>(ScaleCodes::Probe);
    body[1] = static_cast<char>(ScaleCodes::ProbeAnswerByte6);
    body[3] = static_cast<char>(m_options.probeByte8);
    // The number's offset is given within the frame, so the header length is subtracted to find it
    // inside the body.
    const int at = ScaleCodes::ProbeAnswerNumberOffset - Frame::HeaderLength;
    for (int i = 0; i < 4; ++i)
        body[at + i] = static_cast<char>((m_options.number >> (8 * i)) & 0xFF);
    return Frame::Make(body);
}

SimReply ScaleSimulator::Handle(const QByteArray &frame)
{
    // Frame counting, the refusal sets and the block assemblies are shared, so one frame is
    // handled at a time.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Frames are counted from 1, which the close, flood and no-reply options refer to.
    ++m_frames;
    m_store.AppendFrame(frame);
    SimReply reply;
    // Close is worked out before the early returns, so it still applies to a silent or flooding
    // reply.
    reply.close = m_options.closeAfterFrames == m_frames;
    // Once flooding starts it continues for every later frame, which is still counted and stored.
    if (m_options.floodAfterFrames >= 0 && m_frames > m_options.floodAfterFrames) {
        reply.flood = true;
        return reply;
    }
    if (m_options.silent || m_options.noReplyFrames.contains(m_frames)) {
        reply.send = false;
        return reply;
    }
    const int length = Frame::BodyLength(frame);
    const int code = length > 0 ? static_cast<uint8_t>(frame[Frame::HeaderLength]) : -1;
    bool parameterCommand = false;
    // A refuseOnce code is refused the first time it arrives and answered normally after that;
    // refuseAlways codes are refused every time.
    if (m_options.refuseAlways.contains(code)
        || (m_options.refuseOnce.contains(code) && !m_refusedOnce.contains(code))) {
        m_refusedOnce.insert(code);
        reply.bytes = Frame::Make(OneByte(ScaleCodes::ReplyRefused));
    } else {
        reply.bytes = Answer(frame, parameterCommand);
    }
    // Only parameter replies are padded. The reply's code byte is kept and zeros are added so the
    // whole frame is paramReplyLength bytes.
    if (parameterCommand && m_options.paramReplyLength > reply.bytes.size()) {
        QByteArray body = reply.bytes.mid(Frame::HeaderLength, 1);
        body.append(m_options.paramReplyLength - Frame::Overhead - 1, '\0');
        reply.bytes = Frame::Make(body);
    }
    if (m_options.badMarkerAlways || m_badMarkersSent < m_options.badMarkerReplies) {
        ++m_badMarkersSent;
        // The third marker byte is changed from CE to CF. Every reply gets this when the always
        // option is set; otherwise only the first badMarkerReplies replies do.
        reply.bytes[2] = static_cast<char>(0xCF);
    }
    if (m_options.announceMoreAlways || m_announceMoreSent < m_options.announceMoreReplies) {
        ++m_announceMoreSent;
        // Bytes 3 and 4 become FF FF, the same two bytes the flood frames carry after the marker.
        reply.bytes[3] = static_cast<char>(0xFF);
        reply.bytes[4] = static_cast<char>(0xFF);
    }
    if (m_options.truncateReplyTo > 0)
        reply.bytes.truncate(m_options.truncateReplyTo);
    return reply;
}

QByteArray ScaleSimulator::Answer(const QByteArray &frame, bool &parameterCommand)
{
    const int length = Frame::BodyLength(frame);
    const QByteArray body = frame.mid(Frame::HeaderLength, length);
    // An empty body has no command code, so it is refused.
    if (body.isEmpty())
        return Frame::Make(OneByte(ScaleCodes::ReplyRefused));
    const int code = static_cast<uint8_t>(body[0]);
    switch (code) {
    case ScaleCodes::Probe:
        return ProbeAnswer();
    case ScaleCodes::ExchangeMode:
        return Frame::Make(OneByte(ScaleCodes::ReplyModeAccepted));
    case ScaleCodes::ScaleNumber: {
        QByteArray reply = OneByte(ScaleCodes::ScaleNumber);
        for (int i = 0; i < 4; ++i)
            reply.append(static_cast<char>((m_options.number >> (8 * i)) & 0xFF));
        return Frame::Make(reply);
    }
    case ScaleCodes::FileBlock:
        return Frame::Make(Block(frame));
    default:
        // A code with a fixed parameter length is a parameter command, and its length is checked
        // in ParameterCommand.
        if (ParameterLength(code) > 0) {
            parameterCommand = true;
            return Frame::Make(ParameterCommand(body));
        }
        fprintf(stderr, "scalesim: unknown command 0x%02x\n", code);
        return Frame::Make(OneByte(ScaleCodes::ReplyRefused));
    }
}

QByteArray ScaleSimulator::ParameterCommand(const QByteArray &body)
{
    const int code = static_cast<uint8_t>(body[0]);
    // A body of the wrong length is refused and not stored.
    if (body.size() != ParameterLength(code)) {
        fprintf(stderr, "scalesim: command 0x%02x has %d bytes, expected %d\n", code,
                static_cast<int>(body.size()), ParameterLength(code));
        return OneByte(ScaleCodes::ReplyRefused);
    }
    m_store.AppendCommand(body);
    Report(QStringLiteral("command %1").arg(QString::fromLatin1(body.toHex())));
    return OneByte(ScaleCodes::ReplyAccepted);
}

QByteArray ScaleSimulator::Refuse(int type, const QString &reason)
{
    fprintf(stderr, "scalesim: file %d: %s\n", type, reason.toLocal8Bit().constData());
    // Dropping the partial file means the next block of that type must start again from block 1.
    m_files.remove(type);
    return OneByte(ScaleCodes::ReplyBlockRefused44);
}

QByteArray ScaleSimulator::Block(const QByteArray &frame)
{
    const int length = Frame::BodyLength(frame);
    const QByteArray body = frame.mid(Frame::HeaderLength, length);
    if (body.size() < FileBlocks::HeaderLength)
        return Refuse(-1, QStringLiteral("block body of %1 bytes").arg(body.size()));
    // The block header holds type in byte 1, then little-endian words for block count (2), block
    // number (4) and image byte count (6).
    const int type = static_cast<uint8_t>(body[1]);
    const int count = Word(body, 2);
    const int number = Word(body, 4);
    const int n = Word(body, 6);
    // A refuseFile entry answers with its configured byte before any other check and throws away
    // that type's partial file.
    if (m_options.refuseFile.contains(type)) {
        m_files.remove(type);
        return OneByte(static_cast<uint8_t>(m_options.refuseFile.value(type)));
    }
    if (!FileBlocks::IsImageType(type))
        return Refuse(type, QStringLiteral("not an image type"));
    // The CRC follows the body and covers the body only.
    const int checksum = Word(frame, Frame::HeaderLength + length);
    if (checksum != Crc16(body))
        return Refuse(type, QStringLiteral("block %1: checksum %2, expected %3")
                                .arg(number)
                                .arg(checksum, 4, 16, QLatin1Char('0'))
                                .arg(Crc16(body), 4, 16, QLatin1Char('0')));
    if (body.size() != n + FileBlocks::HeaderLength)
        return Refuse(type, QStringLiteral("block %1: %2 image bytes announced, %3 carried")
                                .arg(number)
                                .arg(n)
                                .arg(body.size() - FileBlocks::HeaderLength));
    if (count < 1 || number < 1 || number > count)
        return Refuse(type, QStringLiteral("block %1 of %2").arg(number).arg(count));
    // Every block but the last must be full, while the last holds 1 to BlockSize bytes. For
    // example, with count 3, blocks 1 and 2 must each carry BlockSize bytes.
    if (number < count ? n != FileBlocks::BlockSize : (n < 1 || n > FileBlocks::BlockSize))
        return Refuse(
            type, QStringLiteral("block %1 of %2 carries %3 bytes").arg(number).arg(count).arg(n));
    if (number == 1) {
        // Block 1 always starts a fresh file of that type, replacing any half-assembled one.
        m_files[type] = Assembly{count, 1, QByteArray()};
    } else {
        const auto it = m_files.constFind(type);
        // Any other block must belong to a file of the same count and be the very next number
        // expected.
        if (it == m_files.cend() || it->count != count || it->next != number)
            return Refuse(type,
                          QStringLiteral("block %1 of %2 out of order").arg(number).arg(count));
    }
    Assembly &file = m_files[type];
    file.bytes.append(body.constData() + FileBlocks::HeaderLength, n);
    file.next = number + 1;
    // After the last block the file is saved and its assembly dropped, so the type is free for a
    // new file.
    if (number == count) {
        m_store.SaveFile(type, file.bytes);
        Report(QStringLiteral("file %1 %2").arg(type).arg(file.bytes.size()));
        m_files.remove(type);
    }
    return OneByte(ScaleCodes::ReplyAccepted);
}

void ScaleSimulator::Deliver(const SimReply &reply,
                             const std::function<bool(const char *, qsizetype)> &write) const
{
    if (reply.flood) {
        // Copies of the header are repeated until the chunk reaches 4096 bytes: 820 copies of 5
        // bytes, 4100 bytes in all.
        const QByteArray header = QByteArray::fromHex("F855CEFFFF");
        QByteArray chunk;
        while (chunk.size() < 4096)
            chunk += header;
        // The flood keeps writing until write returns false.
        while (write(chunk.constData(), chunk.size())) {
        }
        return;
    }
    // A silent reply or one truncated to nothing writes nothing and is not delayed.
    if (!reply.send || reply.bytes.isEmpty())
        return;
    if (m_options.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_options.delayMs));
    const int split = m_options.splitAt;
    // The reply is split only when the split point falls inside it. If the first part fails to
    // write, the rest is not sent.
    if (split > 0 && split < reply.bytes.size()) {
        if (!write(reply.bytes.constData(), split))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_options.splitGapMs));
        write(reply.bytes.constData() + split, reply.bytes.size() - split);
        return;
    }
    write(reply.bytes.constData(), reply.bytes.size());
}
