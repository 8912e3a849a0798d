#pragma once

// Zip files built by hand for tests: parts stored as they are, or deflated
// from a run of one piece repeated many times. A run is deflated once per
// piece and the compressed piece repeated, so a gigabyte of XML costs the
// test a few megabytes; the size an entry records may be set to lie.
#include <QByteArray>
#include <QList>

#include <zlib.h>

struct ZipEntry
{
    QByteArray name;
    QByteArray data; // as stored in the archive
    quint16 method = 0;
    quint32 crc = 0;
    quint64 size = 0; // the inflated size
    quint32 recordedSize = 0;
};

namespace ZipBuilder {

inline ZipEntry Stored(const QByteArray &name, const QByteArray &content)
{
    ZipEntry entry;
    entry.name = name;
    entry.data = content;
    entry.crc = quint32(
        crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
    entry.size = entry.recordedSize = quint32(content.size());
    return entry;
}

// head, then `piece` `count` times, then tail, deflated.
inline ZipEntry Deflated(const QByteArray &name, const QByteArray &head, const QByteArray &piece,
                         quint64 count, const QByteArray &tail)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const auto deflateBlock = [&z](const QByteArray &input, int flush) {
        QByteArray out(int(deflateBound(&z, uLong(input.size())) + 64), '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        z.avail_in = uInt(input.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.truncate(out.size() - int(z.avail_out));
        return out;
    };
    // A full flush leaves the stream byte-aligned with no history: the
    // compressed piece decodes the same wherever it is repeated.
    const QByteArray headData = deflateBlock(head, Z_FULL_FLUSH);
    const QByteArray pieceData = deflateBlock(piece, Z_FULL_FLUSH);
    const QByteArray tailData = deflateBlock(tail, Z_FINISH);
    deflateEnd(&z);

    ZipEntry entry;
    entry.name = name;
    entry.method = 8;
    entry.data.reserve(headData.size() + pieceData.size() * qsizetype(count) + tailData.size());
    entry.data += headData;
    for (quint64 i = 0; i < count; ++i)
        entry.data += pieceData;
    entry.data += tailData;

    const auto crcOf = [](const QByteArray &bytes) {
        return crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
    };
    // The check of the repeated run by doubling, not by reading it all.
    uLong runCrc = 0;
    quint64 runSize = 0;
    uLong powerCrc = crcOf(piece);
    quint64 powerSize = quint64(piece.size());
    for (quint64 n = count; n > 0; n >>= 1) {
        if (n & 1) {
            runCrc = crc32_combine(runCrc, powerCrc, z_off_t(powerSize));
            runSize += powerSize;
        }
        powerCrc = crc32_combine(powerCrc, powerCrc, z_off_t(powerSize));
        powerSize *= 2;
    }
    uLong crc = crcOf(head);
    crc = crc32_combine(crc, runCrc, z_off_t(runSize));
    crc = crc32_combine(crc, crcOf(tail), z_off_t(tail.size()));
    entry.crc = quint32(crc);
    entry.size = quint64(head.size()) + runSize + quint64(tail.size());
    entry.recordedSize = quint32(entry.size);
    return entry;
}

inline QByteArray Archive(const QList<ZipEntry> &entries)
{
    const auto le = [](QByteArray *out, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out->append(char((value >> (8 * i)) & 0xFF));
    };
    QByteArray out, directory;
    for (const ZipEntry &entry : entries) {
        const quint64 offset = quint64(out.size());
        le(&out, 0x04034b50, 4);
        le(&out, 20, 2);
        le(&out, 0, 2);
        le(&out, entry.method, 2);
        le(&out, 0, 4); // time and date
        le(&out, entry.crc, 4);
        le(&out, quint64(entry.data.size()), 4);
        le(&out, entry.recordedSize, 4);
        le(&out, quint64(entry.name.size()), 2);
        le(&out, 0, 2);
        out += entry.name;
        out += entry.data;

        le(&directory, 0x02014b50, 4);
        le(&directory, 20, 2);
        le(&directory, 20, 2);
        le(&directory, 0, 2);
        le(&directory, entry.method, 2);
        le(&directory, 0, 4);
        le(&directory, entry.crc, 4);
        le(&directory, quint64(entry.data.size()), 4);
        le(&directory, entry.recordedSize, 4);
        le(&directory, quint64(entry.name.size()), 2);
        for (int field : {2, 2, 2, 2, 4}) // extra, comment, disk, attributes
            le(&directory, 0, field);
        le(&directory, offset, 4);
        directory += entry.name;
    }
    const quint64 directoryOffset = quint64(out.size());
    out += directory;
    le(&out, 0x06054b50, 4);
    le(&out, 0, 4);
    le(&out, quint64(entries.size()), 2);
    le(&out, quint64(entries.size()), 2);
    le(&out, quint64(directory.size()), 4);
    le(&out, directoryOffset, 4);
    le(&out, 0, 2);
    return out;
}

} // namespace ZipBuilder
