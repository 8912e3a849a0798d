/*
 * Wraps a body in a frame: three marker bytes, a 16-bit little-endian body length, the body, and
 * then Crc16 of the body, low byte first. The helpers below inspect received bytes against that
 * layout.
 */
#include "link/Frame.h"

#include "link/Crc16.h"
#include "link/LinkRangeError.h"

#include <cstring>
#include <string>

void Frame::Build(QByteArray &out, const char *body, qsizetype length)
{
    // The range is checked before resizing, so the two length bytes always hold the length; a bad
    // length throws LinkRangeError.
    if (length < 1 || length > MaxBodyLength)
        throw LinkRangeError("frame body length out of range: " + std::to_string(length));
    out.resize(length + Overhead);
    char *p = out.data();
    p[0] = static_cast<char>(Marker1);
    p[1] = static_cast<char>(Marker2);
    p[2] = static_cast<char>(Marker3);
    p[3] = static_cast<char>(length & 0xFF);
    p[4] = static_cast<char>((length >> 8) & 0xFF);
    memcpy(p + HeaderLength, body, static_cast<size_t>(length));
    // The CRC covers only the body, not the markers or the length.
    const uint16_t crc =
        Crc16(reinterpret_cast<const uint8_t *>(body), static_cast<size_t>(length));
    p[HeaderLength + length] = static_cast<char>(crc & 0xFF);
    p[HeaderLength + length + 1] = static_cast<char>(crc >> 8);
}

QByteArray Frame::Make(const QByteArray &body)
{
    QByteArray out;
    Build(out, body.constData(), body.size());
    return out;
}

bool Frame::HasStartMarker(const QByteArray &bytes)
{
    return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == Marker1
           && static_cast<uint8_t>(bytes[1]) == Marker2
           && static_cast<uint8_t>(bytes[2]) == Marker3;
}

int Frame::BodyLength(const QByteArray &bytes)
{
    // Needs bytes 3 and 4 to exist; IsCutShort makes sure of this before calling.
    return static_cast<uint8_t>(bytes[3]) | (static_cast<uint8_t>(bytes[4]) << 8);
}

bool Frame::IsCutShort(const QByteArray &bytes, qsizetype count)
{
    // True once a full header has arrived but count is still below the declared body length plus
    // Overhead. The size check keeps BodyLength inside the array.
    return count >= HeaderLength && bytes.size() >= HeaderLength
           && count < BodyLength(bytes) + Overhead;
}
