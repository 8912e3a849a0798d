/*
 * Reads and writes label format records in their fixed little-endian layout. AppendTo collects
 * Emit's output into a byte array, and Decode reads one record back into its fields.
 */
#include "labels/LabelFormatRecord.h"

namespace {

uint32_t U16(const char *p)
{
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8;
}

} // namespace

void LabelFormatRecord::AppendTo(QByteArray &bytes) const
{
    Emit([&bytes](const uint8_t *data, int count) {
        bytes.append(reinterpret_cast<const char *>(data), count);
    });
}

LabelFormatRecord::DecodeResult LabelFormatRecord::Decode(const char *data, int size,
                                                          LabelFormatRecord &record, int &consumed)
{
    consumed = 0;
    // consumed stays 0 unless the result is Ok.
    if (size < kHeaderSize)
        return DecodeResult::CutShort;
    const uint32_t body = U16(data + 4);
    const uint32_t n = U16(data + 17);
    // Example: a 5-byte value needs body length 18 and 24 bytes in all.
    if (body != kFixedBodySize + n)
        return DecodeResult::LengthMismatch;
    if (uint32_t(size) < kHeaderSize + n)
        return DecodeResult::CutShort;
    // The 32-bit number is read as two 16-bit halves, the low half first.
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
