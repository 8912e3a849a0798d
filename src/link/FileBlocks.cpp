/*
 * Splits a data image into 1024-byte blocks for command 0x82. BlockCount and BlockLength work out
 * the sizes, and WriteBlock lays out one block's header fields and copies its bytes.
 */
#include "link/FileBlocks.h"

#include <cstring>

bool FileBlocks::IsImageType(int type)
{
    return (type >= 1 && type <= 8) || type == 10 || type == 32;
}

qsizetype FileBlocks::BlockCount(qsizetype imageSize)
{
    // For example, 2500 bytes are two full blocks plus a remainder, which gives 3.
    return imageSize / BlockSize + (imageSize % BlockSize != 0 ? 1 : 0);
}

int FileBlocks::BlockLength(qsizetype imageSize, int blockNumber)
{
    const qsizetype offset = static_cast<qsizetype>(blockNumber - 1) * BlockSize;
    const qsizetype rest = imageSize - offset;
    // Every block but the last is 1024; block 3 of 2500 bytes has 2500 − 2048 = 452.
    return static_cast<int>(rest < BlockSize ? rest : BlockSize);
}

int FileBlocks::WriteBlock(char *dest, int type, const QByteArray &image, int blockNumber)
{
    const auto count = static_cast<int>(BlockCount(image.size()));
    const int n = BlockLength(image.size(), blockNumber);
    auto put16 = [dest](int at, int value) {
        dest[at] = static_cast<char>(value & 0xFF);
        dest[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    dest[1] = static_cast<char>(type);
    put16(2, count);
    put16(4, blockNumber);
    put16(6, n);
    memcpy(dest + HeaderLength,
           image.constData() + static_cast<qsizetype>(blockNumber - 1) * BlockSize,
           static_cast<size_t>(n));
    // The count leaves out dest[0], the command byte: a block of 452 bytes returns 459.
    return n + HeaderLength - 1;
}
