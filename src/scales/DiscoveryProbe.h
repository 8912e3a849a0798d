#pragma once

#include <QByteArray>

#include <cstdint>

// The discovery port: the search binds to it and broadcasts to it.
constexpr uint16_t kDiscoveryPort = 5001;

// Command 0x00 without data, framed (checksum 0): sent as it is over UDP and
// over serial ports.
QByteArray ProbeFrame();

// An accepted answer to the probe is exactly 34 bytes with byte 6 = 0x02 and
// byte 8 = 0x1C; its checksum is not examined. The scale's number is bytes
// 11..14, unsigned little-endian.
bool ParseProbeAnswer(const QByteArray &bytes, uint32_t *number);
