#pragma once

#include <QByteArray>

#include <cstdint>

// Block-wise transfer of a scale data image, command 0x82. Body of a block:
// code, image type, block count N, block number (1..N), byte count n (all
// 16-bit LE), then n image bytes. Blocks carry 1024 bytes, the last the rest.
class FileBlocks
{
public:
    static constexpr int BlockSize = 1024;
    static constexpr int HeaderLength = 8; // body bytes before the image bytes
    static constexpr int MaxBlockCount = 65535;

    // 1 to 8, 10 and 32.
    static bool IsImageType(int type);
    // ceiling(size / 1024).
    static qsizetype BlockCount(qsizetype imageSize);
    // Image bytes carried by block number (1-based).
    static int BlockLength(qsizetype imageSize, int blockNumber);
    // Writes header fields 1..7 and the block's image bytes at dest[1..]; dest[0]
    // (the command code) is left to the frame builder. Returns the data count
    // n + 7 that follows the command byte.
    static int WriteBlock(char *dest, int type, const QByteArray &image, int blockNumber);
};
