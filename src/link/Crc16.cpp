#include "link/Crc16.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned h = 0; h < 256; ++h) {
        uint16_t r = 0;
        uint16_t x = static_cast<uint16_t>(h << 8);
        for (int bit = 0; bit < 8; ++bit) {
            if ((r ^ x) & 0x8000)
                r = static_cast<uint16_t>((r << 1) ^ 0x1021);
            else
                r = static_cast<uint16_t>(r << 1);
            x = static_cast<uint16_t>(x << 1);
        }
        table[h] = r;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

} // namespace

uint16_t Crc16(const uint8_t *data, size_t length)
{
    uint16_t c = 0;
    for (size_t i = 0; i < length; ++i)
        c = static_cast<uint16_t>((c << 8) ^ kTable[c >> 8] ^ data[i]);
    return c;
}

uint16_t Crc16(const QByteArray &body)
{
    return Crc16(reinterpret_cast<const uint8_t *>(body.constData()),
                 static_cast<size_t>(body.size()));
}
