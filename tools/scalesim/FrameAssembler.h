#pragma once

#include <QByteArray>

// Cuts a byte stream into frames: skips bytes until F8 55 CE, then waits for
// the length field and the whole frame.
class FrameAssembler
{
public:
    void Append(const char *data, qsizetype length) { m_buffer.append(data, length); }
    // The next complete frame, or an empty array when none is complete yet.
    QByteArray Next();

private:
    QByteArray m_buffer;
};
