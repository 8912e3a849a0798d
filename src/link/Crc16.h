#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Checksum of a frame body. The byte enters the low end of the register after
// the table step, so this is NOT CRC-16/XMODEM: it equals XMODEM only of the
// body followed by two zero bytes. Scales compute it this way; keep it.
uint16_t Crc16(const uint8_t *data, size_t length);
uint16_t Crc16(const QByteArray &body);
