#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// One scale data image: a 14-byte name followed by records, built in memory
// and then sent or written whole. Count is both the size and the next write
// position; ReadPos belongs to the file transfer.
class ImageBuffer
{
public:
    ImageBuffer(const char *name, int capacity);

    const QByteArray &Name() const { return m_name; }
    int Capacity() const { return m_capacity; }
    int Count() const { return int(m_data.size()); }
    int Free() const { return m_capacity - Count(); }
    bool Fits(int bytes) const { return bytes <= Free(); }

    int ReadPos = 0;

    // Empties the image (memory is kept for the next build).
    void Clear() { m_data.clear(); }
    // Writes the name when the image is empty; ReadPos goes back to 0.
    void StartIfEmpty();

    // Appends never pass the capacity: the builders check room first, and a
    // write that would not fit is dropped and remembered as an overrun.
    void AppendByte(uint8_t value);
    void AppendU16(uint32_t value);
    void AppendU32(uint32_t value);
    void AppendFill(uint8_t value, int count);
    void AppendBytes(const uint8_t *bytes, int count);
    void AppendBytes(const QByteArray &bytes);
    // Room for count bytes at the end, for the caller to fill; nullptr (and
    // an overrun) when they would not fit.
    uint8_t *AppendSpace(int count);
    void PutByte(int pos, uint8_t value);
    void PutU16(int pos, uint32_t value);
    bool Overrun() const { return m_overrun; }

    const uint8_t *Data() const { return m_data.data(); }
    QByteArray Bytes() const;

private:
    bool Reserve(int count);

    QByteArray m_name;
    int m_capacity;
    std::vector<uint8_t> m_data;
    bool m_overrun = false;
};
