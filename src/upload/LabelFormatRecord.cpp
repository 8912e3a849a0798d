/*
 * Serializes one label element record as a fixed header followed by its value bytes, and parses it
 * back. One Write template lays out the header for both targets, an image buffer or a plain byte
 * array, so the two AppendTo overloads write the same bytes. Decode reads the same offsets back.
 */
#include "upload/LabelFormatRecord.h"

#include "upload/ImageBuffer.h"

namespace {

template <typename Sink> void Write(const LabelFormatRecord &r, Sink &&put)
{
    const uint32_t n = uint32_t(r.value.size());
    const uint32_t body = LabelFormatRecord::kFixedBodySize + n;
    // All multi-byte fields are little-endian: number at 0-3, body length at 4-5 and format number
    // at 6-7. Then come direction, value code and x, y at 11-12, height, width, scale at 15-16,
    // and the value length at 17-18.
    const uint8_t header[LabelFormatRecord::kHeaderSize] = {
        uint8_t(r.number), uint8_t(r.number >> 8), uint8_t(r.number >> 16), uint8_t(r.number >> 24),
        uint8_t(body), uint8_t(body >> 8),
        uint8_t(r.formatNumber), uint8_t(r.formatNumber >> 8),
        r.printDirection, r.valueCode, r.x,
        uint8_t(r.y), uint8_t(r.y >> 8),
        r.height, r.width,
        uint8_t(r.scale), uint8_t(r.scale >> 8),
        uint8_t(n), uint8_t(n >> 8)};
    put(header, LabelFormatRecord::kHeaderSize);
    put(reinterpret_cast<const uint8_t *>(r.value.constData()), int(n));
}

uint32_t U16(const char *p)
{
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8;
}

} // namespace

void LabelFormatRecord::AppendTo(ImageBuffer &image) const
{
    Write(*this, [&image](const uint8_t *bytes, int count) { image.AppendBytes(bytes, count); });
}

void LabelFormatRecord::AppendTo(QByteArray &bytes) const
{
    Write(*this, [&bytes](const uint8_t *data, int count) {
        bytes.append(reinterpret_cast<const char *>(data), count);
    });
}

LabelFormatRecord::DecodeResult LabelFormatRecord::Decode(const char *data, int size,
                                                          LabelFormatRecord &record,
                                                          int &consumed)
{
    consumed = 0;
    if (size < kHeaderSize)
        return DecodeResult::CutShort;
    const uint32_t body = U16(data + 4);
    const uint32_t n = U16(data + 17);
    // The body length must equal the fixed body size plus the value length, so a record with value
    // "AB" carries kFixedBodySize + 2 and consumes kHeaderSize + 2 bytes. On any failure consumed
    // stays 0.
    if (body != kFixedBodySize + n)
        return DecodeResult::LengthMismatch;
    if (uint32_t(size) < kHeaderSize + n)
        return DecodeResult::CutShort;
    record.number = U16(data) | U16(data + 2) << 16;
    record.formatNumber = uint16_t(U16(data + 6));
    record.printDirection = uint8_t(data[8]);
    record.valueCode = uint8_t(data[9]);
    record.x = uint8_t(data[10]);
    record.y = uint16_t(U16(data + 11));
    record.height = uint8_t(data[13]);
    record.width = uint8_t(data[14]);
    record.scale = uint16_t(U16(data + 15));
    record.value = QByteArray(data + kHeaderSize, int(n));
    consumed = kHeaderSize + int(n);
    return DecodeResult::Ok;
}
