/*
 * Builds a data image byte by byte in little-endian order, inside a fixed capacity that also
 * counts the name. Every append goes through Reserve, so a write that would pass the capacity adds
 * nothing and sets the overrun flag. That flag stays set until StartIfEmpty begins a fresh image.
 */
#include "upload/ImageBuffer.h"

#include <cstring>

ImageBuffer::ImageBuffer(const char *name, int capacity) : m_name(name), m_capacity(capacity) {}

void ImageBuffer::StartIfEmpty()
{
    if (!m_data.empty())
        return;
    // The overrun flag is cleared only here, so after Clear an earlier overrun stays visible until
    // the next start.
    m_overrun = false;
    AppendBytes(m_name);
    ReadPos = 0;
}

bool ImageBuffer::Reserve(int count)
{
    // Negative counts are refused too, so no write ever passes the capacity.
    if (count < 0 || count > Free()) {
        m_overrun = true;
        return false;
    }
    return true;
}

void ImageBuffer::AppendByte(uint8_t value)
{
    if (Reserve(1))
        m_data.push_back(value);
}

void ImageBuffer::AppendU16(uint32_t value)
{
    if (Reserve(2)) {
        m_data.push_back(uint8_t(value));
        m_data.push_back(uint8_t(value >> 8));
    }
}

void ImageBuffer::AppendU32(uint32_t value)
{
    if (Reserve(4)) {
        for (int shift = 0; shift < 32; shift += 8)
            m_data.push_back(uint8_t(value >> shift));
    }
}

void ImageBuffer::AppendFill(uint8_t value, int count)
{
    if (Reserve(count))
        m_data.insert(m_data.end(), size_t(count), value);
}

void ImageBuffer::AppendBytes(const uint8_t *bytes, int count)
{
    if (Reserve(count))
        m_data.insert(m_data.end(), bytes, bytes + count);
}

uint8_t *ImageBuffer::AppendSpace(int count)
{
    if (!Reserve(count))
        return nullptr;
    // The pointer is good only until the next append, and the new bytes start as zero.
    const size_t at = m_data.size();
    m_data.resize(at + size_t(count));
    return m_data.data() + at;
}

void ImageBuffer::AppendBytes(const QByteArray &bytes)
{
    AppendBytes(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
}

void ImageBuffer::PutByte(int pos, uint8_t value)
{
    if (pos >= 0 && pos < Count())
        m_data[size_t(pos)] = value;
}

void ImageBuffer::PutU16(int pos, uint32_t value)
{
    PutByte(pos, uint8_t(value));
    PutByte(pos + 1, uint8_t(value >> 8));
}

QByteArray ImageBuffer::Bytes() const
{
    return QByteArray(reinterpret_cast<const char *>(m_data.data()), Count());
}
