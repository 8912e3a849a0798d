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

// One step with a zero byte: what the register becomes on its own.
constexpr uint16_t Step(uint16_t c)
{
    return static_cast<uint16_t>((c << 8) ^ kTable[c >> 8]);
}

// The recurrence is linear, so eight bytes at once are table lookups that do
// not wait on each other: after eight steps the register is
// Step^8(c) ^ sum over j of Step^(7-j)(d[j]). ahead[m][x] = Step^m(x) for a
// byte x; high / low: Step^8 of the register's high and low byte.
struct Tables
{
    std::array<std::array<uint16_t, 256>, 8> ahead{};
    std::array<uint16_t, 256> high{};
    std::array<uint16_t, 256> low{};
};

constexpr Tables MakeTables()
{
    Tables t{};
    for (unsigned x = 0; x < 256; ++x) {
        uint16_t v = static_cast<uint16_t>(x);
        for (int m = 0; m < 8; ++m) {
            t.ahead[size_t(m)][x] = v;
            v = Step(v);
        }
        uint16_t h = static_cast<uint16_t>(x << 8);
        uint16_t l = static_cast<uint16_t>(x);
        for (int m = 0; m < 8; ++m) {
            h = Step(h);
            l = Step(l);
        }
        t.high[x] = h;
        t.low[x] = l;
    }
    return t;
}

constexpr Tables kTables = MakeTables();

} // namespace

uint16_t Crc16(const uint8_t *data, size_t length)
{
    // Every frame of a file upload goes through here: a byte at a time, each
    // lookup waiting on the one before, took a tenth of a block's round trip.
    uint16_t c = 0;
    size_t i = 0;
    const auto &a = kTables.ahead;
    for (; i + 8 <= length; i += 8) {
        const uint8_t *d = data + i;
        c = static_cast<uint16_t>(kTables.high[c >> 8] ^ kTables.low[c & 0xFF] ^ a[7][d[0]]
                                  ^ a[6][d[1]] ^ a[5][d[2]] ^ a[4][d[3]] ^ a[3][d[4]] ^ a[2][d[5]]
                                  ^ a[1][d[6]] ^ d[7]);
    }
    for (; i < length; ++i)
        c = static_cast<uint16_t>((c << 8) ^ kTable[c >> 8] ^ data[i]);
    return c;
}

uint16_t Crc16(const QByteArray &body)
{
    return Crc16(reinterpret_cast<const uint8_t *>(body.constData()),
                 static_cast<size_t>(body.size()));
}
