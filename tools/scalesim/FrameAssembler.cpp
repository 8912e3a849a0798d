/*
 * Splits a byte stream that arrives in arbitrary pieces into whole frames. Next throws away bytes
 * before a start marker, checks that all of it is there, reads the body length from the header,
 * and cuts one full frame off the front of the buffer. Bytes that are not yet a complete frame
 * stay buffered for the next Append.
 */
#include "FrameAssembler.h"

#include "link/Frame.h"

QByteArray FrameAssembler::Next()
{
    for (;;) {
        qsizetype start = 0;
        // Scans to the first byte that could begin a marker and drops everything before it.
        while (start < m_buffer.size() && static_cast<uint8_t>(m_buffer[start]) != Frame::Marker1)
            ++start;
        m_buffer.remove(0, start);
        // Three bytes are needed to test the full start marker.
        if (m_buffer.size() < 3)
            return QByteArray();
        if (!Frame::HasStartMarker(m_buffer)) {
            // A first marker byte that is not followed by the rest is dropped by itself, so a real
            // marker starting at the next byte is still found.
            m_buffer.remove(0, 1);
            continue;
        }
        if (m_buffer.size() < Frame::HeaderLength)
            return QByteArray();
        // Header and checksum come on top of the body length, so total is the whole frame.
        const qsizetype total = Frame::BodyLength(m_buffer) + Frame::Overhead;
        if (m_buffer.size() < total)
            return QByteArray();
        QByteArray frame = m_buffer.left(total);
        m_buffer.remove(0, total);
        // One frame per call; the caller should call again after each frame until an empty array
        // comes back.
        return frame;
    }
}
