#pragma once

#include <QByteArray>

#include <cstdint>

// Frame: F8 55 CE, body length L (16-bit LE), body, Crc16 of the body (LE).
// A frame is L + 7 bytes. The checksum of incoming frames is never judged.
class Frame
{
public:
    static constexpr uint8_t Marker1 = 0xF8;
    static constexpr uint8_t Marker2 = 0x55;
    static constexpr uint8_t Marker3 = 0xCE;
    static constexpr int HeaderLength = 5;
    static constexpr int Overhead = 7;
    static constexpr int MaxBodyLength = 65535;

    // Replaces out with the frame of the given body. Throws LinkRangeError
    // (leaving out untouched) for an empty body or one longer than 65,535 bytes.
    static void Build(QByteArray &out, const char *body, qsizetype length);
    static QByteArray Make(const QByteArray &body);

    // True when bytes begin with F8 55 CE.
    static bool HasStartMarker(const QByteArray &bytes);
    // Body length from bytes 3 and 4; the caller makes sure there are 5 bytes.
    static int BodyLength(const QByteArray &bytes);
    // True when the first count bytes hold a header whose length field
    // announces more than count: the rest never came, so this is no reply.
    static bool IsCutShort(const QByteArray &bytes, qsizetype count);
};
