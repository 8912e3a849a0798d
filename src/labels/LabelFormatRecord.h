#pragma once

#include <QByteArray>

#include <cstdint>

// One label format element as the scales and the label editor store it:
// record number (4), body length (2) = 13 + n, FormatNumber (2),
// PrintDirection (1), ValueCode (1), X (1), Y (2), Height (1), Width (1),
// Scale (2), n (2), value (n bytes, host code page); little-endian.
// Image 06 is a sequence of these after its name; the label-format file of
// the label editor is the same sequence without a name.
struct LabelFormatRecord
{
    static constexpr int kHeaderSize = 19; // everything but the value
    static constexpr int kFixedBodySize = 13;

    uint32_t number = 0;
    uint16_t formatNumber = 0;
    uint8_t printDirection = 0;
    uint8_t valueCode = 0;
    uint8_t x = 0;
    uint16_t y = 0;
    uint8_t height = 0;
    uint8_t width = 0;
    uint16_t scale = 0;
    QByteArray value;

    int EncodedSize() const { return kHeaderSize + int(value.size()); }
    // False when the value is too long for its 16-bit length.
    bool Encodable() const { return value.size() <= 0xFFFF - kFixedBodySize; }

    // Hands the encoded record to put(const uint8_t *bytes, int count), in order.
    template <typename Put> void Emit(Put &&put) const;
    void AppendTo(QByteArray &bytes) const;

    enum class DecodeResult {
        Ok,
        CutShort,       // fewer bytes left than the record claims
        LengthMismatch, // body length is not 13 + n
    };
    // Reads one record starting at data[0]; on Ok, consumed is its size.
    static DecodeResult Decode(const char *data, int size, LabelFormatRecord &record,
                               int &consumed);
};

template <typename Put> void LabelFormatRecord::Emit(Put &&put) const
{
    const uint32_t n = uint32_t(value.size());
    const uint32_t body = kFixedBodySize + n;
    const uint8_t header[kHeaderSize] = {uint8_t(number),
                                         uint8_t(number >> 8),
                                         uint8_t(number >> 16),
                                         uint8_t(number >> 24),
                                         uint8_t(body),
                                         uint8_t(body >> 8),
                                         uint8_t(formatNumber),
                                         uint8_t(formatNumber >> 8),
                                         printDirection,
                                         valueCode,
                                         x,
                                         uint8_t(y),
                                         uint8_t(y >> 8),
                                         height,
                                         width,
                                         uint8_t(scale),
                                         uint8_t(scale >> 8),
                                         uint8_t(n),
                                         uint8_t(n >> 8)};
    put(header, kHeaderSize);
    put(reinterpret_cast<const uint8_t *>(value.constData()), int(n));
}
