/*
 * Builds the fixed discovery request and reads the scale number out of an answer.
 */
#include "scales/DiscoveryProbe.h"

#include "link/ScaleCodes.h"

QByteArray ProbeFrame()
{
    static const char bytes[8] = {'\xF8', '\x55', '\xCE', '\x01', '\x00', '\x00', '\x00', '\x00'};
    return QByteArray(bytes, sizeof(bytes));
}

bool ParseProbeAnswer(const QByteArray &bytes, uint32_t *number)
{
    if (bytes.size() != ScaleCodes::ProbeAnswerLength
        || static_cast<uint8_t>(bytes[6]) != ScaleCodes::ProbeAnswerByte6
        || static_cast<uint8_t>(bytes[8]) != ScaleCodes::ProbeAnswerByte8)
        return false;
    uint32_t value = 0;
    // Bytes are taken from the highest offset down, so offsets holding 01 02 00 00 give 0x0201 =
    // 513.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[ScaleCodes::ProbeAnswerNumberOffset + i]);
    *number = value;
    return true;
}
